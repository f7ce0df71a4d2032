// Writes the seed corpus of a fuzz target: fuzz_seeds TARGET FOLDER.

#include "fuzzTargets.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds TARGET FOLDER\n");
        return 2;
    }
    MrvFuzz::ensureApp();
    QString error;
    if (!MrvFuzz::writeSeeds(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), error)) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
