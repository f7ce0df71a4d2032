// The codes of a Fourier coefficient: those of its hypot and its arc tangent, for every input.
#include "wave/coefficientCodes.h"

#include "valueCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

unsigned char plainCode(double re, double im)
{
    return encodeReal8(2, std::atan2(-re, -im));
}

void expectPlainCode(double re, double im)
{
    EXPECT_EQ(int(encodePhaseOfCoefficient(re, im)), int(plainCode(re, im))) << "re " << re << " im " << im;
}

} // namespace

TEST(CoefficientCodes, PhaseEqualsTheCodeOfTheArcTangent)
{
    Tools tools;
    const double pi = 3.14159265358979323846;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // Axes, signed zeros, the ends of the eighths and values that are not finite.
    for (double re : {0.0, -0.0, 1.0, -1.0, 1e-300, -1e300, inf, -inf, nan})
        for (double im : {0.0, -0.0, 1.0, -1.0, 1e-300, -1e300, inf, -inf, nan})
            expectPlainCode(re, im);
    for (double a : {1.0, 1 + 1e-15, 1 - 1e-15, 1e-11, 1e-9})
        for (double sre : {1.0, -1.0})
            for (double sim : {1.0, -1.0}) {
                expectPlainCode(sre * a, sim);
                expectPlainCode(sre, sim * a);
            }
    // Around every boundary between two codes, at distances down to a unit in the last place.
    for (int c = 0; c <= 255; ++c)
        for (double d : {0.0, 1e-16, -1e-16, 1e-14, -1e-14, 1e-11, -1e-11, 1e-9, -1e-9, 1e-6, -1e-6}) {
            const double w = (c - 0.5) * 2 * pi / 254 + d; // angle of (im, re)
            for (double r : {1.0, 3e-7, 4e5}) {
                expectPlainCode(r * std::sin(w), r * std::cos(w));
                expectPlainCode(std::nextafter(r * std::sin(w), inf), r * std::cos(w));
            }
        }
    // Ratios of the smaller to the larger part on and next to the steps of the phase table.
    for (int step = 0; step <= 1024; ++step)
        for (double r : {step / 1024.0, std::nextafter(step / 1024.0, 0.0), std::nextafter(step / 1024.0, 2.0)})
            for (double sre : {1.0, -1.0})
                for (double sim : {1.0, -1.0}) {
                    expectPlainCode(sre * r * 3, sim * 3);
                    expectPlainCode(sre * 5, sim * r * 5);
                }
    // Coefficients of every size and direction.
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> angle(-pi, pi), exponent(-40, 40);
    for (int i = 0; i < 200000; ++i) {
        const double r = std::pow(10.0, exponent(gen)), w = angle(gen);
        expectPlainCode(r * std::cos(w), r * std::sin(w));
    }
}

TEST(CoefficientCodes, AmplitudeEqualsTheCodeOfTheHypot)
{
    Tools tools;
    auto expectHypotCode = [](double re, double im) {
        EXPECT_EQ(int(encodeAmplOfCoefficient(re, im)), int(encodeRealc8(2 * std::hypot(re, im))))
            << "re " << re << " im " << im;
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    for (double re : {0.0, -0.0, 1.0, -1e-160, 1e-300, -1e200, inf, nan})
        for (double im : {0.0, -0.0, -1.0, 1e-160, -1e-300, 1e200, inf, nan})
            expectHypotCode(re, im);
    // At every border between two codes, down to a unit in the last place, in all directions.
    for (double border : REALC8_SEP_VALUE[0]) {
        if (!(border > 0))
            continue;
        for (double a : {border, std::nextafter(border, 0.0), std::nextafter(border, inf), border * (1 + 1e-14),
                         border * (1 - 1e-14), border * (1 + 1e-12), border * (1 - 1e-12)})
            for (double w : {0.0, 0.3, 0.7854, 1.2, 2.5, -2.0}) {
                const double r = a / 2;
                expectHypotCode(r * std::cos(w), r * std::sin(w));
            }
    }
    std::mt19937_64 gen(12);
    std::uniform_real_distribution<double> angle(-3.2, 3.2), exponent(-12, 2);
    for (int i = 0; i < 200000; ++i) {
        const double r = std::pow(10.0, exponent(gen)), w = angle(gen);
        expectHypotCode(r * std::cos(w), r * std::sin(w));
    }
}

TEST(CoefficientCodes, RowsGiveTheCodesOfSingleCoefficients)
{
    Tools tools;
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    std::vector<double> re{0.0, -0.0, 1.0, -1.0, 1e-300, -1e300, inf, nan, 0.25, 1e-8};
    std::vector<double> im{-0.0, 0.0, 1.0, 2.0, -1e-300, 1e300, 1.0, 1.0, -0.5, 3e-8};
    std::mt19937_64 gen(13);
    std::uniform_real_distribution<double> part(-1, 1), angle(-3.2, 3.2), exponent(-150, 150);
    for (int i = 0; i < 1000; ++i) {
        re.push_back(part(gen));
        im.push_back(part(gen) * 1e-3);
    }
    // Every size and direction, ratios on the steps of the phase table, and amplitudes on and
    // next to the codes' borders, so that rows meet each way through the quick and the plain code.
    for (int i = 0; i < 20000; ++i) {
        const double r = std::pow(10.0, exponent(gen)), w = angle(gen);
        re.push_back(r * std::cos(w));
        im.push_back(r * std::sin(w));
    }
    for (int step = 0; step <= 1024; ++step) {
        re.push_back(step / 1024.0);
        im.push_back(step % 2 ? -1.0 : 1.0);
        re.push_back(-2.0);
        im.push_back(std::nextafter(step / 512.0, 5.0));
    }
    // Right at and around the quick paths' margins, where an estimate of the ratio or the root
    // that is a few units in the last place off could decide the other way.
    for (double border : REALC8_SEP_VALUE[0])
        for (double a : {border, std::nextafter(border, 0.0), std::nextafter(border, inf), border * (1 + 1e-14),
                         border * (1 + 1e-13), border * (1 - 1e-13), border * (1 + 1.000001e-13),
                         border * (1 - 1.000001e-13), border * (1 + 0.999999e-13), border * (1 - 0.999999e-13)}) {
            re.push_back(a / 2 * 0.6);
            im.push_back(a / 2 * 0.8);
        }
    const double pi = 3.14159265358979323846;
    for (int c = 0; c <= 255; ++c)
        for (double d : {0.0, 1e-16, -1e-16, 1e-14, -1e-14, 5e-11, -5e-11, 5.00001e-11, -5.00001e-11, 4.99999e-11,
                         -4.99999e-11, 1e-10, -1e-10, 1e-9, -1e-9}) {
            const double w = (c - 0.5) * 2 * pi / 254 + d;
            for (double size : {1.0, 3e-7, 4e5}) { // w is the angle of (im, re)
                re.push_back(size * std::sin(w));
                im.push_back(size * std::cos(w));
            }
        }
    // Codes written with a stride, as into the lines of a frame, for rows of every length.
    for (size_t count : {size_t(0), size_t(1), size_t(7), size_t(9), re.size()}) {
        std::vector<unsigned char> codes(2 * count + 2, 77);
        encodeCoefficients(re.data(), im.data(), int(count), codes.data(), codes.data() + 1, 2);
        for (size_t k = 0; k < count; ++k) {
            ASSERT_EQ(int(codes[2 * k]), int(encodeAmplOfCoefficient(re[k], im[k]))) << k;
            ASSERT_EQ(int(codes[2 * k + 1]), int(encodePhaseOfCoefficient(re[k], im[k]))) << k;
        }
        EXPECT_EQ(codes[2 * count], 77);
    }
}
