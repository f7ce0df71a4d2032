// Writes the synthetic stereo recording of the pipeline figures (see testRecording.h).
// Usage: makeTestRecording OUT.wav [SECONDS (default 180)]
#include "testRecording.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: makeTestRecording OUT.wav [SECONDS]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 180.0;
    QString err;
    if (!bench::writeTestRecording(argv[1], seconds, err)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(err));
        return 1;
    }
    return 0;
}
