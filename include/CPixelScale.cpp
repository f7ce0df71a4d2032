/*
 * Maps a pixel range onto a value range and lays out scale lines. calcScaleLines picks the
 * smallest decimal step of 1, 2 or 5 times a power of ten whose main and help distances in pixels
 * meet the given minimums. calcTimeScaleLines picks the first fitting step from a fixed table of
 * time steps. Both hand the chosen step to walkLines, which visits every help line from val0
 * onward until the pixel passes p1, together with its level.
 */
#include "CPixelScale.h"

#include "ERR.h"
#include "numTools.h"
#include "pixelMapping.h"

#include <cmath>

namespace {

// Without it, a range start that is a multiple of the step but computed a hair above it
// (0.6 / 0.2 = 3.0000000000000004) would lose its line at the first pixel.
constexpr double kStepTolerance = 1e-9;

bool stepFits(double ppu, double main, double help, int minHelpDist, int minMainDist)
{
    // Example: at 50 pixels per unit, main 0.5 and help 0.1 give 25 and 5 pixels, which fit
    // minMainDist 20 and minHelpDist 5.
    return RND(ppu * main) >= minMainDist && RND(ppu * help) >= minHelpDist;
}

int lineLevel(int i, int helpPerMain)
{
    // i counts help steps from a main line. With helpPerMain 10, i = 10 gives level 0, i = 5 gives
    // 1 and i = 3 gives 2; negative multiples also give remainder 0.
    if (i % helpPerMain == 0)
        return 0;
    // Tenths get a half-way line; two, three or five parts are all equal help lines.
    if (helpPerMain == 10 && i % 5 != 0)
        return 2;
    return 1;
}

struct TimeStep
{
    int mainMs;
    int helpPerMain;
    int labelKind; // 0..2: fraction digits of the second; 3, 4: minutes; 5: hours always shown
};

// Ordered by increasing mainMs, so the first entry that fits is the finest step; helpPerMain is
// the number of help intervals in one main interval.
const TimeStep kTimeSteps[] = {
    {1, 10, 0},        {2, 2, 0},         {5, 5, 0},         {10, 10, 1},       {20, 2, 1},
    {50, 5, 1},        {100, 10, 2},      {200, 2, 2},       {500, 5, 2},       {1000, 10, 3},
    {2000, 2, 3},      {5000, 5, 3},      {10000, 10, 3},    {20000, 2, 3},     {30000, 3, 3},
    {60000, 10, 4},    {120000, 2, 4},    {300000, 5, 4},    {600000, 10, 4},   {1200000, 2, 4},
    {1800000, 3, 4},   {3600000, 10, 5},  {7200000, 2, 5},   {18000000, 5, 5},  {36000000, 10, 5},
};

QString timeLabel(double seconds, int labelKind)
{
    // Hours are counted on, not wrapped at midnight.
    const int64_t ms = RND64(seconds * 1000);
    // Example: 3725.5 s is 3725500 ms, which gives 1 hour, 2 minutes, 5 seconds and 500 ms; with
    // labelKind 1 the label is "01:02:05,50".
    const int hours = int(ms / 3600000);
    const int minutes = int(ms / 60000 % 60);
    const int secs = int(ms / 1000 % 60);
    const int millis = int(ms % 1000);
    QString label;
    if (hours != 0 || labelKind == 5)
        label = QString::asprintf("%02d:", hours);
    label += QString::asprintf("%02d:%02d", minutes, secs);
    if (labelKind == 0)
        label += QString::asprintf(",%03d", millis);
    else if (labelKind == 1)
        label += QString::asprintf(",%02d", millis / 10);
    else if (labelKind == 2)
        label += QString::asprintf(",%01d", millis / 100);
    return label;
}

} // namespace

void CPixelScale::init(int p0, int p1, double val0, double val1)
{
    // Values may run in either direction, but equal ends would make the pixels-per-value factor
    // divide by zero.
    if (p0 >= p1)
        ERR("CPixelScale::init - Invalid pixel range");
    if (val0 == val1)
        ERR("CPixelScale::init - Invalid scale range");
    this->p0 = p0;
    this->p1 = p1;
    this->val0 = val0;
    this->val1 = val1;
}

double CPixelScale::pixToD(int p) const
{
    return pixelMapping::pixToD(p0, p1, val0, val1, p);
}

int CPixelScale::dToPix(double v) const
{
    return pixelMapping::dToPix(p0, p1, val0, val1, v);
}

double CPixelScale::dToPixD(double v) const
{
    return pixelMapping::dToPixD(p0, p1, val0, val1, v);
}

template <class Visit>
void CPixelScale::walkLines(double help, double main, int helpPerMain, Visit visit) const
{
    const bool upwards = val0 < val1;
    // The first help line at or past val0 in the walking direction. Example: val0 0.25 and help
    // 0.1 upwards give ceil(2.5) * 0.1 = 0.3.
    const double first = upwards ? std::ceil(val0 / help - kStepTolerance) * help
                                 : std::floor(val0 / help + kStepTolerance) * help;
    // A main-line position used only as the origin for counting help steps; since every visited
    // value is a multiple of help, (value - mainRef) / help is an integer up to rounding.
    const double mainRef = std::ceil(val0 / main) * main;
    // Negative for a reversed value range, so d still grows as the walk moves away from val0.
    const double pixPerValue = (p1 - p0) / (val1 - val0);
    for (int k = 0;; ++k) {
        const double value = upwards ? first + k * help : first - k * help;
        const double d = pixPerValue * (value - val0);
        const int pixel = p0 + RND(d);
        // Stops at the first line whose rounded offset falls before p0 or whose pixel lies beyond
        // p1.
        if (RND(d) < 0 || pixel > p1)
            break;
        // p0 + d is the unrounded pixel, passed on for pixD.
        visit(pixel, lineLevel(RND((value - mainRef) / help), helpPerMain), value, p0 + d);
    }
}

void CPixelScale::calcScaleLines(bool allow1, bool allow2, bool allow5, int minExp, int maxExp, int minHelpDist,
                                 int minMainDist, std::vector<int>& pix, std::vector<int>& level,
                                 std::vector<double>& values, int& decimals, int& stepFactor,
                                 std::vector<double>* pixD) const
{
    if (minExp > maxExp)
        ERR("CPixelScale::calcScaleLines - Invalid exp range");
    if (minHelpDist < 1)
        ERR("CPixelScale::calcScaleLines - Invalid min help-pixel distance");
    if (minMainDist < 1)
        ERR("CPixelScale::calcScaleLines - Invalid min main-pixel distance");
    pix.clear();
    level.clear();
    values.clear();
    if (pixD)
        pixD->clear();
    decimals = 0;
    stepFactor = 1;
    // With no step family allowed, every output stays empty, with decimals 0 and stepFactor 1.
    if (!allow1 && !allow2 && !allow5)
        return;

    // fabs lets a reversed value range use the same step search.
    const double ppu = (p1 - p0) / std::fabs(val1 - val0);
    double main = 0;
    double help = 0;
    int exponent = 0;
    // Tries exponents upward and, for each one, 1, 2 and then 5 times 10^e, stopping at the first
    // fit. Example: at 50 pixels per unit with minimums 5 and 20, e = -1 fails for 0.1 and 0.2 but
    // fits main 0.5 with help 0.1.
    for (int e = minExp; e <= maxExp && main == 0; ++e) {
        const double h = std::pow(10.0, e);
        exponent = e;
        if (allow1 && stepFits(ppu, h, h / 10, minHelpDist, minMainDist)) {
            main = h, help = h / 10, stepFactor = 1;
        } else if (allow2 && stepFits(ppu, 2 * h, h, minHelpDist, minMainDist)) {
            main = 2 * h, help = h, stepFactor = 2;
        } else if (allow5 && stepFits(ppu, 5 * h, h, minHelpDist, minMainDist)) {
            main = 5 * h, help = h, stepFactor = 5;
        }
    }
    // No step within [minExp, maxExp] fits, so the outputs stay empty.
    if (main == 0)
        return;
    // Example: main 0.5 comes from e = -1, so decimals is 1.
    decimals = std::max(0, -exponent);
    // For factor 1 the help step is a tenth of the main step; for 2 and 5 it is 10^e, giving 2 or
    // 5 help steps per main step.
    const int helpPerMain = stepFactor == 1 ? 10 : stepFactor;
    walkLines(help, main, helpPerMain, [&](int pixel, int lineLevel, double value, double exactPixel) {
        pix.push_back(pixel);
        level.push_back(lineLevel);
        values.push_back(value);
        if (pixD)
            pixD->push_back(exactPixel);
    });
}

void CPixelScale::calcTimeScaleLines(int minHelpDist, int minMainDist, std::vector<int>& pix, std::vector<int>& level,
                                     std::vector<QString>& labels, std::vector<double>* pixD) const
{
    // Times must start at 0 or later and increase; a reversed time axis is rejected.
    if (!(0 <= val0 && val0 < val1))
        ERR("CPixelScale::calcTimeScaleLines - Invalid time range");
    if (minHelpDist < 1)
        ERR("CPixelScale::calcTimeScaleLines - Invalid min help-pixel distance");
    if (minMainDist < 1)
        ERR("CPixelScale::calcTimeScaleLines - Invalid min main-pixel distance");
    pix.clear();
    level.clear();
    labels.clear();
    if (pixD)
        pixD->clear();

    const double ppu = (p1 - p0) / (val1 - val0);
    // Takes the first step in the table that fits. When none fits, the outputs stay empty.
    for (const TimeStep& step : kTimeSteps) {
        const double main = step.mainMs / 1000.0;
        const double help = main / step.helpPerMain;
        if (!stepFits(ppu, main, help, minHelpDist, minMainDist))
            continue;
        walkLines(help, main, step.helpPerMain, [&](int pixel, int lineLevel, double value, double exactPixel) {
            pix.push_back(pixel);
            level.push_back(lineLevel);
            // Only main lines get a label; help lines get an empty string, so labels stays
            // parallel to pix.
            labels.push_back(lineLevel == 0 ? timeLabel(value, step.labelKind) : QString());
            if (pixD)
                pixD->push_back(exactPixel);
        });
        return;
    }
}
