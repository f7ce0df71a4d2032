// Speed of the own FFT for the sizes the spectrum uses, beside FFTW's ESTIMATE plan
// on the same data when FFTW is available. Prints name=value lines.
#include <complex>
#include <cstdio>
#include <random>
#include <vector>

#include "benchCommon.h"
#include "wave/CFourierTransform.h"

#ifdef HAVE_FFTW3
#include <fftw3.h>
#endif

namespace {

// The generator is seeded with the size, so every run gives the same real-valued input for each
// size.
std::vector<std::complex<double>> randomInput(int n)
{
    std::mt19937 gen{static_cast<unsigned>(n)};
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<std::complex<double>> x(static_cast<size_t>(n));
    for (auto& v : x)
        v = {d(gen), 0.0};
    return x;
}

// Repeats until about a quarter second has passed; microseconds per transform.
template <typename F>
double microsPerCall(F&& call)
{
    // Twenty warm-up calls are not timed.
    for (int i = 0; i < 20; ++i)
        call();
    long reps = 0;
    bench::Stopwatch sw;
    double elapsed = 0;
    // The clock is read only after each batch of 100 calls, so at least 100 calls are counted. For
    // example, 0.26 s over 2600 calls gives 100 µs per call.
    do {
        for (int i = 0; i < 100; ++i)
            call();
        reps += 100;
        elapsed = sw.seconds();
    } while (elapsed < 0.25);
    return elapsed / double(reps) * 1e6;
}

} // namespace

int main()
{
    double checksum = 0;
    for (int n = 1024; n <= 16384; n *= 2) {
        const auto input = randomInput(n);
        CFourierTransform fft(n);
        auto x = input;
        const double own = microsPerCall([&] {
            // x is reset from input before each transform, so every call sees the same data; the
            // copy is part of the timed work, as the FFTW loop's fill is.
            x = input;
            fft.calcFFT(x);
        });
        // Reading a result into the printed checksum keeps the transforms' output in use.
        checksum += std::abs(x[1]);
        std::printf("fft_own_us_%d=%.3f\n", n, own);
#ifdef HAVE_FFTW3
        fftw_complex* buf = fftw_alloc_complex(size_t(n));
        // An in-place plan, with input and output both in buf.
        fftw_plan plan = fftw_plan_dft_1d(n, buf, buf, FFTW_FORWARD, FFTW_ESTIMATE);
        const double ref = microsPerCall([&] {
            for (int j = 0; j < n; ++j) {
                buf[j][0] = input[size_t(j)].real();
                buf[j][1] = input[size_t(j)].imag();
            }
            fftw_execute(plan);
        });
        checksum += buf[1][0];
        fftw_destroy_plan(plan);
        fftw_free(buf);
        std::printf("fft_fftw_estimate_us_%d=%.3f\n", n, ref);
        // Above 1 means the own transform is slower than FFTW's.
        std::printf("fft_ratio_own_to_fftw_%d=%.2f\n", n, own / ref);
#endif
    }
    std::printf("checksum=%g\n", checksum);
    return 0;
}
