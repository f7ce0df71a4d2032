/*
 * Unit tests for the background-work progress protocol types. A recording subclass keeps every
 * overall value that exchangeInfo hands to exchange, which lets the tests check how a local
 * fraction maps into the range set by setProgressRange or setDividedProgressRange. A worker
 * subclass with a clock the test sets checks two things: reports are throttled in time while 0 and
 * 1 go out at once, and cancel makes every later exchange answer false. A group subclass creates
 * recording protocols so lookup by name can be tested. The dialog creators must return null until
 * a factory is installed.
 */
#include "CBackgrWorkProt.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Records the overall values handed to exchange.
class RecordingProt : public CBackgrWorkProt {
public:
    // Keeps each overall value in call order and returns the current answer. Tests can read the
    // last mapped value and choose whether the caller is told to go on.
    bool exchange(double value) override
    {
        values.push_back(value);
        return answer;
    }
    std::vector<double> values;
    bool answer = true;
};

// A worker protocol on a clock the test sets.
class ClockedWorkerProt : public CBackgrWorkProtWorker {
public:
    double time = 100;

protected:
    // Replaces the real clock, so the throttle test can advance time by exact amounts through the
    // time field.
    double now() const override { return time; }
};

class TestGroup : public CBackgrWorkGroup {
public:
    // appendProt hands the new protocol to the group; the test keeps the returned pointer only to
    // compare it with lookups.
    CBackgrWorkProt* addProt(const QString& name, const QString& text) override
    {
        auto* p = new RecordingProt;
        appendProt(name, text, p);
        return p;
    }
    void start() override {}
    void stop() override {}
};

} // namespace

TEST(BackgrWorkProt, LocalFractionMapsIntoThePart)
{
    RecordingProt prot;
    prot.setProgressRange(0.2, 0.6);
    // With the range 0.2..0.6, x maps to 0.2 + x * 0.4, so 0.5 gives 0.4. Values above 1, below 0
    // and NaN are clamped: 1.5 gives 0.6, while -1 and NaN give 0.2.
    const struct { double x, overall; } cases[] = {
        {0.5, 0.4}, {1.5, 0.6}, {-1, 0.2}, {NAN, 0.2}, {0, 0.2}, {1, 0.6},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(prot.exchangeInfo(c.x));
        EXPECT_DOUBLE_EQ(prot.values.back(), c.overall) << c.x;
    }
    // 0.25 maps to 0.2 + 0.25 * 0.4 = 0.3, and the call without an argument must send that value
    // again.
    prot.exchangeInfo(0.25);
    EXPECT_TRUE(prot.exchangeInfo()); // repeats the last overall value
    EXPECT_DOUBLE_EQ(prot.values.back(), 0.3);
    prot.answer = false;
    EXPECT_FALSE(prot.exchangeInfo());
}

TEST(BackgrWorkProt, RangesAreClampedOrderedAndSliced)
{
    RecordingProt prot;
    double from, to;
    const struct { double from, to, expFrom, expTo; } ranges[] = {
        {0.8, 0.3, 0.3, 0.8}, {-0.5, 2, 0, 1}, {0.4, 0.4, 0.4, 0.4},
    };
    for (const auto& r : ranges) {
        prot.setProgressRange(r.from, r.to);
        prot.getProgressRange(from, to);
        EXPECT_EQ(from, r.expFrom);
        EXPECT_EQ(to, r.expTo);
    }
    // Slice i of n splits the range into n equal parts, so slice 2 of 4 over 0..1 is 0.5..0.75. An
    // index past the end gives the last slice and a negative one the first. n = 0 keeps the whole
    // range. A reversed range is ordered first, so slice 1 of 2 over 0.6..0.2 is 0.4..0.6.
    const struct { int i, n; double from, to, expFrom, expTo; } slices[] = {
        {2, 4, 0, 1, 0.5, 0.75}, {7, 4, 0, 1, 0.75, 1}, {-1, 4, 0, 1, 0, 0.25},
        {0, 0, 0.2, 0.6, 0.2, 0.6}, {1, 2, 0.6, 0.2, 0.4, 0.6},
    };
    for (const auto& s : slices) {
        prot.setDividedProgressRange(s.i, s.n, s.from, s.to);
        prot.getProgressRange(from, to);
        EXPECT_DOUBLE_EQ(from, s.expFrom) << s.i << "/" << s.n;
        EXPECT_DOUBLE_EQ(to, s.expTo) << s.i << "/" << s.n;
    }
}

TEST(BackgrWorkProt, NullProtocolMeansGoOn)
{
    // A null protocol makes both helpers tell the caller to go on.
    EXPECT_TRUE(reportProgress(nullptr, 0.5));
    EXPECT_TRUE(pollProgress(nullptr));
    RecordingProt prot;
    prot.answer = false;
    EXPECT_FALSE(reportProgress(&prot, 0.5));
    EXPECT_FALSE(pollProgress(&prot));
}

TEST(BackgrWorkProtWorker, ThrottlesReportsButSendsEndsAtOnce)
{
    ClockedWorkerProt prot;
    QSignalSpy spy(&prot, &CBackgrWorkProtWorker::si_progressChanged);
    // Each step advances the clock by dt and then sends the value. A signal is emitted for 0 or 1
    // at once; any other value is emitted only after the pause and only if it differs from the
    // last one sent.
    const struct { double dt, value; bool sent; } steps[] = {
        {0.00, 0.0, true},   // 0 at once
        {0.01, 0.5, false},  // within 0.05 s
        {0.01, 1.0, true},   // 1 at once
        {0.10, 0.5, true},   // after the pause
        {0.10, 0.5, false},  // the same value twice
        {0.01, 0.0, true},   // 0 at once
        {0.10, NAN, true},   // a NaN always differs
        {0.10, NAN, true},
    };
    int expected = 0;
    for (const auto& s : steps) {
        prot.time += s.dt;
        EXPECT_TRUE(prot.exchange(s.value));
        expected += s.sent ? 1 : 0;
        ASSERT_EQ(spy.count(), expected) << s.value;
        // NaN never compares equal, so the carried value is checked only for numbers.
        if (s.sent && !std::isnan(s.value)) {
            EXPECT_EQ(spy.last().at(0).toDouble(), s.value);
        }
    }
}

TEST(BackgrWorkProtWorker, CancelIsFinal)
{
    ClockedWorkerProt prot;
    EXPECT_FALSE(prot.wasCanceled());
    EXPECT_TRUE(prot.exchangeInfo(0.1));
    // After cancel, every form of exchange answers false, whatever value is passed.
    prot.cancel();
    EXPECT_TRUE(prot.wasCanceled());
    EXPECT_FALSE(prot.exchange(0.5));
    EXPECT_FALSE(prot.exchangeInfo(0.7));
    EXPECT_FALSE(prot.exchangeInfo());
}

TEST(BackgrWorkGroup, FindsProtocolsByName)
{
    TestGroup group;
    CBackgrWorkProt* spec = group.addProt("SPEC", "Spektrum");
    group.addProt("KEY", "Tonart");
    // A second protocol under a name already used does not take over the lookup; the first one
    // added is still returned.
    group.addProt("SPEC", "again");
    EXPECT_EQ(group.prot("SPEC"), spec);
    EXPECT_NE(group.prot("KEY"), nullptr);
    EXPECT_EQ(group.prot("ONSETS"), nullptr);
}

TEST(BackgrWorkProtDialogSeam, WithoutGuiThereIsNoDialog)
{
    EXPECT_EQ(createBackgrWorkProtDlg(nullptr, "x"), nullptr);
    EXPECT_EQ(createBackgrWorkGroupDlg(nullptr, "x"), nullptr);
    // With factories installed, both creators return objects. The factories are reset to null
    // afterwards so later tests see the default again.
    setBackgrWorkProtDlgFactory([](QWidget*, const QString&) -> CBackgrWorkProt* { return new RecordingProt; });
    setBackgrWorkGroupDlgFactory([](QWidget*, const QString&) -> CBackgrWorkGroup* { return new TestGroup; });
    std::unique_ptr<CBackgrWorkProt> prot(createBackgrWorkProtDlg(nullptr, "x"));
    std::unique_ptr<CBackgrWorkGroup> group(createBackgrWorkGroupDlg(nullptr, "x"));
    EXPECT_NE(prot, nullptr);
    EXPECT_NE(group, nullptr);
    setBackgrWorkProtDlgFactory(nullptr);
    setBackgrWorkGroupDlgFactory(nullptr);
}
