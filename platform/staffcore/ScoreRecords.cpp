#include "ScoreRecords.h"

#include <QtGlobal>

int meterBarTicks(const Meter& meter)
{
    const int exponent = qMin<int>(meter.exponent, 10);
    return qMax(1, int(meter.numerator) * SCORE_TICKS_PER_WHOLE >> exponent);
}

int scoreChordTicks(const ScoreChord& chord)
{
    const int step = qBound(0, chord.durStep, SCORE_MAX_DUR_STEP);
    int ticks = SCORE_TICKS_PER_WHOLE >> step;
    if (chord.flags & ScoreChord::dot)
        ticks = ticks * 3 / 2;
    if (chord.flags & ScoreChord::triplet)
        ticks = ticks * 2 / 3;
    return qMax(1, ticks);
}

Clef::Clef(FORM form, LINE line, OCT oct)
    : code((unsigned(form) & 7) | ((unsigned(line) & 7) << 3) | ((unsigned(oct) & 3) << 6))
{
}

int Clef::octaveShift() const
{
    switch (oct()) {
    case OCT_UP: return 1;
    case OCT_DOWN: return -1;
    default: return 0;
    }
}

int Clef::middleLineStep() const
{
    // The clef's own note sits on its line; the middle line lies two diatonic steps higher for
    // every line the clef sits below it (a G clef on the second line from the bottom puts B4
    // there).
    const int lineShift = 2 * (line() - LINE_MIDDLE); // steps from the clef's note up to the middle line
    int middle = 0;
    switch (form()) {
    case F: middle = 4 * 7 + 3 + lineShift; break; // F3
    case C: middle = 5 * 7 + 0 + lineShift; break; // C4
    default: middle = 5 * 7 + 4 + lineShift; break; // G4
    }
    return middle + 7 * octaveShift();
}

int Clef::MidiBase() const
{
    // The C of the middle line's octave.
    const int middle = middleLineStep();
    const int octave = middle >= 0 ? middle / 7 : (middle - 6) / 7;
    return 12 * octave;
}

Clef Clef::fromName(const QString& name)
{
    const QString n = name.trimmed().toLower();
    struct Named { const char* name; unsigned char code; };
    static const Named named[] = {
        {"treble", 0x58}, {"violin", 0x58}, {"bass", 0x4A}, {"alto", 0x51}, {"tenor", 0x49},
        {"soprano", 0x61}, {"mezzosoprano", 0x59}, {"baritone", 0x52}, {"subbass", 0x42},
        {"french", 0x60}, {"percussion", 0x53}, {"none", 0x5C},
        {"treble8vb", 0x98}, {"treble8va", 0x18}, {"bass8vb", 0x8A},
    };
    for (const Named& e : named) {
        if (n == QLatin1String(e.name))
            return Clef(e.code);
    }
    // Codes: form letter, line from the bottom, optional octave sign.
    if (n.size() >= 2 && n.size() <= 3 && n[1] >= '1' && n[1] <= '5') {
        const QChar f = n[0];
        const int form = f == 'g' ? G : f == 'c' ? C : f == 'f' ? F : -1;
        if (form >= 0) {
            const int lineFromTop = 5 - (n[1].unicode() - '0');
            OCT oct = OCT_NONE;
            if (n.size() == 3)
                oct = n[2] == '-' ? OCT_DOWN : n[2] == '+' ? OCT_UP : OCT_NONE;
            return Clef(FORM(form), LINE(lineFromTop), oct);
        }
    }
    return Clef();
}
