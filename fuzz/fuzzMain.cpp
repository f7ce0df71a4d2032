// libFuzzer's entry points for one target, chosen by MRV_FUZZ_TARGET when the program is built.

#include "fuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MrvFuzz::ensureApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    if (MrvFuzz::runTarget(QStringLiteral(MRV_FUZZ_TARGET), bytes) == MrvFuzz::Outcome::RefusedSilently) {
        // Refusing a file without a word leaves the user guessing; it counts as a fault.
        std::fprintf(stderr, "The reader refused the input without a message.\n");
        std::abort();
    }
    return 0;
}
