#include "wave/spectrumFromPool.h"

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "CBackgrWorkProt.h"
#include "memoryFault.h"
#include "numTools.h"
#include "poolJob.h"
#include "statTools.h"
#include "sysTools.h"
#include "valueCodes.h"
#include "wave/CFilterWindow.h"
#include "wave/CFourierTransform.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/cpuLevel.h"

namespace {

// The short pass is a transform of a quarter of the size, centred in the main window.
// Its lines weigh nothing up to line 10, rise linearly to half weight at line 80 and
// keep half weight above.
const int SHORT_DIV = 4;
const int REGROUP_SMOOTH = 1;
const int RAMP_START = 10;
const int RAMP_END = 80;
const double SHORT_WEIGHT = 0.5;

QString tr(const char* text)
{
    return QCoreApplication::translate("Wave_createFFTSpectrumFromPool", text);
}

bool isPowerOfTwo(int n)
{
    return n >= 2 && (n & (n - 1)) == 0;
}

// Everything the computation derives from its arguments before it starts.
struct SpectrumPlan {
    CWavePool* pool0 = nullptr;
    CWavePool* pool1 = nullptr;
    int mode = 0;
    int first = 0;
    int last = 0;
    int size = 0;
    double specRate = 0;
    int windowType = 0;
    double windowParam = 0;
    bool shortPass = false;
    int rate = 0;     // of the pools
    int h = 1;        // reduction factor
    int m = 0;        // reduced size
    double waveTick = 0;
    double specTick = 0;
    int numFrames = 0;
    int numLines = 0;

    // Start of frame i in samples from first: a multiple of h, so that the reduced
    // grid stays exact.
    int frameOffset(int i) const
    {
        const int p = RND(i * specTick / waveTick);
        return p - p % h;
    }
    int waveRate() const { return rate / h; }
};

bool makePlan(CWavePool* pool0, CWavePool* pool1, int mode, int first, int last, int size, double specRate,
              int windowType, double windowParam, bool shortPass, double maxFrq, QString& err, SpectrumPlan& plan)
{
    if (mode < 0 || mode > 3) {
        err = tr("Fehler: Ungültiger Stereomodus.");
        return false;
    }
    if (!pool0 && mode != 2) {
        err = tr("Fehler: Kein Wave-Pool 0 angegeben.");
        return false;
    }
    if (!pool1 && mode != 1) {
        err = tr("Fehler: Kein Wave-Pool 1 angegeben.");
        return false;
    }
    if (last < first) {
        err = tr("Fehler: Ungültiger Bereich im Wave-Pool.");
        return false;
    }
    if ((mode == 0 || mode == 3) && pool0->getRate() != pool1->getRate()) {
        err = tr("Fehler: Wave-Sample-Rate der beiden Pools stimmt nicht überein.");
        return false;
    }
    if (!isPowerOfTwo(size)) {
        err = tr("Fehler: Unzulässige Größe für FFT-Fenster.");
        return false;
    }
    const int rate = mode == 2 ? pool1->getRate() : pool0->getRate();
    if (rate <= 0) {
        err = tr("Fehler: Unzulässige Sample-Rate des Wave-Pools.");
        return false;
    }
    // At most one frame per sample: above the pool's rate frames pile up on the same samples,
    // and their count grows without end as the frame rate does.
    if (!(specRate > 0) || specRate > rate) {
        err = tr("Fehler: Unzulässige Sample-Rate für Spektrum-Samples.");
        return false;
    }

    SpectrumPlan p;
    p.pool0 = pool0;
    p.pool1 = pool1;
    p.mode = mode;
    p.first = first;
    p.last = last;
    p.size = size;
    p.specRate = specRate;
    p.windowType = windowType;
    p.windowParam = windowParam;
    p.rate = rate;
    p.waveTick = 1.0 / p.rate;
    p.specTick = 1.0 / specRate;

    // Halve the rate while it stays a whole number and its half still covers maxFrq.
    p.h = 1;
    p.m = size;
    if (maxFrq != 0 && size != 2) {
        while (p.rate % (2 * p.h) == 0 && !(maxFrq > (p.rate * 0.5 / p.h) * 0.5)) {
            p.h *= 2;
            p.m /= 2;
            if (p.m == 2)
                break;
        }
    }

    // A frame whose unrounded start lies past the range cannot fit (a frame is at least two
    // reduced samples long); testing that first keeps the rounded start of a very low frame
    // rate within int.
    p.numFrames = 0;
    while (p.numFrames * p.specTick / p.waveTick <= double(last - first) &&
           qint64(first) + p.frameOffset(p.numFrames) + size - 1 <= last)
        ++p.numFrames;
    if (p.numFrames == 0) {
        err = spectrumRangeTooShortMessage();
        return false;
    }
    p.numLines = p.m / 2 + 1;
    p.shortPass = shortPass && p.m / SHORT_DIV > 1 && p.m / 2 >= RAMP_END;
    plan = p;
    return true;
}

// out[j] = window[j] * (samples[j] - mean) for j < n; the builds of the wider processor levels
// take eight values at once, each through the same two operations.
void applyWindow(const float* samples, const double* window, double mean, int n, double* out)
{
    cpuLevel::run([&](auto) MRV_EVERY_LEVEL {
        typedef float v8f __attribute__((vector_size(32)));
        typedef double v8d __attribute__((vector_size(64)));
        int j = 0;
        for (; j + 8 <= n; j += 8) {
            v8f s;
            v8d w;
            __builtin_memcpy(&s, samples + j, sizeof s);
            __builtin_memcpy(&w, window + j, sizeof w);
            const v8d v = w * (__builtin_convertvector(s, v8d) - mean);
            __builtin_memcpy(out + j, &v, sizeof v);
        }
        for (; j < n; ++j)
            out[j] = window[j] * (samples[j] - mean);
    });
}

// One transform of n samples from `start` on: the window applied after removing the
// mean, the mean returned for line 0. Only the `count` lowest coefficients are computed.
class WindowedTransform {
public:
    WindowedTransform(int n, int count, int windowType, double windowParam)
        : m_fft(n)
        , m_count(count)
        , m_samples(size_t(n))
        , m_values(size_t(n))
        , m_re(size_t(count))
        , m_im(size_t(count))
    {
        // A window of an unknown type weighs every sample 0.
        const CFilterWindow window(n, windowType, windowParam);
        m_weights.resize(size_t(n));
        for (int j = 0; j < n; ++j)
            m_weights[size_t(j)] = window[j];
    }

    double run(const SpectrumPlan& plan, int start)
    {
        const int n = int(m_samples.size());
        getWavePoolStToMoSamples(plan.pool0, plan.pool1, plan.mode, start, n, m_samples.data());
        const double mean = sumOfSamples(m_samples.data(), n) / n;
        applyWindow(m_samples.data(), m_weights.data(), mean, n, m_values.data());
        m_fft.calcFFTOfReal(m_values.data(), n, m_count, m_re.data(), m_im.data());
        return mean;
    }
    // Fills frame from the coefficients of a transform whose half spectrum has `lines` + 1 lines.
    void store(const CWaveSpectrum& spec, CSpecSample& frame, int lines, double mean) const
    {
        spec.fillFromFFT(frame, m_re.data(), m_im.data(), lines, lines == int(m_samples.size()));
        frame[0].ampl = encodeRealc8(mean);
    }

private:
    CFourierTransform m_fft;
    std::vector<double> m_weights; // of the window, one per sample
    int m_count;
    std::vector<float> m_samples;
    std::vector<double> m_values;
    std::vector<double> m_re;
    std::vector<double> m_im;
};

// The coefficients a frame of `lines` (a transform size of at most n) takes from a transform
// of n values: the lower half of them, and the middle one only when the sizes agree.
int coefficientsNeeded(int lines, int n)
{
    return lines == n ? n / 2 + 1 : std::max(lines / 2, 1);
}

struct Task {
    int areaFirst = 0;
    int areaLast = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure; // written before `failed` is set
};

// The short-window pass of one task: two neighbouring short frames, whose phase
// advance gives the real frequencies of the earlier one, redistributed onto the main
// grid and blended into the main frame.
class ShortPass {
public:
    explicit ShortPass(const SpectrumPlan& plan)
        : m_e(plan.size / SHORT_DIV)
        , m_d(plan.m / SHORT_DIV)
        , m_offset(plan.size / 2 - m_e / 2)
        , m_transform(m_e, coefficientsNeeded(m_d, m_e), plan.windowType, plan.windowParam)
        , m_weights(size_t(plan.numLines))
        , m_prev(size_t(plan.numLines))
    {
        m_short.setSize(2, m_d / 2 + 1);
        m_short.setSampleRate(plan.specRate);
        m_short.setFFTFrqs(plan.waveRate(), m_d);
        m_short.setWaveRate(plan.waveRate());
        m_short.setFFTMode(true);
        m_short.setWindowType(plan.windowType, plan.windowParam);
        if (plan.windowType == CFilterWindow::Gauss)
            m_short.setPhasePoint(m_e * 0.5 * plan.waveTick);
        for (int k = 0; k < plan.numLines; ++k) {
            double v = SHORT_WEIGHT;
            if (k <= RAMP_START)
                v = 0;
            else if (k < RAMP_END)
                v = SHORT_WEIGHT * (k - RAMP_START) / (RAMP_END - RAMP_START);
            m_weights[size_t(k)] = v;
        }
        m_merged.setSize(plan.numLines);
    }

    // The short frame of frame i; `first` tells whether it is the task's first one.
    void computeFrame(const SpectrumPlan& plan, const CWaveSpectrum& spec, int i, bool firstOfTask)
    {
        if (!firstOfTask)
            m_short[0].copyFrom(m_short[1]);
        const int s = plan.frameOffset(i);
        const double mean = m_transform.run(plan, plan.first + s + m_offset);
        m_transform.store(m_short, m_short[1], m_d, mean);
        if (!firstOfTask)
            m_short[1].setExactTime(s * plan.waveTick - spec.getSampleTime(i - 1));
    }

    // Blends the earlier short frame into the main frame it belongs to.
    void mergeInto(CWaveSpectrum& spec, CSpecSample& frame)
    {
        for (int k = 0; k < frame.getSize(); ++k)
            m_prev[size_t(k)] = frame[k].getAmpl();
        m_short.calcRealFrqOffsets(0);
        spec.regroupRealFrqs(&m_short, m_short[0], m_merged, REGROUP_SMOOTH);
        for (int k = 0; k < frame.getSize(); ++k) {
            const double v = m_weights[size_t(k)];
            frame[k].ampl = encodeRealc8((1 - v) * m_prev[size_t(k)] + v * m_merged[k].getAmpl());
        }
    }

private:
    int m_e;      // short transform size
    int m_d;      // short reduced size
    int m_offset; // of the short window inside the main window
    WindowedTransform m_transform;
    CWaveSpectrum m_short;
    std::vector<double> m_weights;
    std::vector<double> m_prev;
    CSpecSample m_merged;
};

// Frames areaFirst..areaLast. The loop runs one frame further: each frame's short
// frame is merged once the next short frame gives its phase advance. afterFrame is called
// after every frame.
void runTask(const SpectrumPlan& plan, CWaveSpectrum& spec, Task& task, const std::function<void()>& afterFrame)
{
    memoryFault::pass("spectrum task");
    WindowedTransform main(plan.size, coefficientsNeeded(plan.m, plan.size), plan.windowType, plan.windowParam);
    std::unique_ptr<ShortPass> shortPass;
    if (plan.shortPass)
        shortPass = std::make_unique<ShortPass>(plan);
    const int a = task.areaFirst;
    const int b = task.areaLast;
    for (int i = a; i <= b + 1; ++i) {
        if (i <= b) {
            const int s = plan.frameOffset(i);
            const double mean = main.run(plan, plan.first + s);
            main.store(spec, spec[i], plan.m, mean);
            spec[i].setExactTime(s * plan.waveTick);
        }
        if (shortPass && i < plan.numFrames) {
            shortPass->computeFrame(plan, spec, i, i == a);
            if (i > a)
                shortPass->mergeInto(spec, spec[i - 1]);
        }
        if (task.stop.load())
            break;
        if (i <= b)
            task.done.fetch_add(1);
        if (afterFrame)
            afterFrame();
    }
}

// The areas of one computation, taken one after the other by the pool's helpers and by the
// calling thread. The calling thread reports progress between its frames and, once no area is
// left, every 20 ms until the others are done. Since it takes areas itself, the computation
// ends even when no helper ever begins (its thread could not be created), and no helper that
// has not begun is waited for.
class AreaRun
{
public:
    AreaRun(const SpectrumPlan& plan, CWaveSpectrum& spec, int numAreas, CBackgrWorkProt* prot)
        : m_plan(plan)
        , m_spec(spec)
        , m_prot(prot)
    {
        std::vector<int> starts, ends;
        partitionAreas(0, plan.numFrames - 1, numAreas, starts, ends);
        m_tasks = std::vector<Task>(starts.size());
        for (size_t t = 0; t < m_tasks.size(); ++t) {
            m_tasks[t].areaFirst = starts[t];
            m_tasks[t].areaLast = ends[t];
        }
    }

    ~AreaRun() { endHelpers(); }
    AreaRun(const AreaRun&) = delete;
    AreaRun& operator=(const AreaRun&) = delete;

    // False when the protocol asked to stop. When a task failed, the others stop and its
    // exception is rethrown here.
    bool run()
    {
        for (size_t h = 1; h < m_tasks.size(); ++h) {
            m_helpers.push_back(std::make_unique<PoolJob>([this] { takeAreas(nullptr); }));
            m_helpers.back()->start();
        }
        poll();
        takeAreas([this] {
            if (std::chrono::steady_clock::now() >= m_nextPoll)
                poll();
        });
        while (!m_stopped && framesDone() < m_plan.numFrames) {
            msleep(20);
            poll();
        }
        endHelpers();
        for (const Task& t : m_tasks)
            if (t.failed.load())
                std::rethrow_exception(t.failure);
        return !m_cancelled;
    }

private:
    void takeAreas(const std::function<void()>& afterFrame)
    {
        for (size_t t = m_nextArea.fetch_add(1); t < m_tasks.size() && !m_stopped; t = m_nextArea.fetch_add(1)) {
            Task& task = m_tasks[t];
            try {
                runTask(m_plan, m_spec, task, afterFrame);
            } catch (...) {
                // The calling thread stops the others at its next look.
                task.failure = std::current_exception();
                task.failed.store(true);
                return;
            }
        }
    }

    int framesDone() const
    {
        int done = 0;
        for (const Task& t : m_tasks)
            done += t.done.load();
        return done;
    }

    // On the calling thread: stops every task when one failed or the protocol answers false.
    void poll()
    {
        m_nextPoll = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        const int done = framesDone();
        if (m_stopped || done == m_plan.numFrames)
            return;
        const bool failed = std::any_of(m_tasks.begin(), m_tasks.end(), [](const Task& t) { return t.failed.load(); });
        if (failed || (m_prot && !m_prot->exchangeInfo(double(done) / m_plan.numFrames))) {
            stopAll();
            m_cancelled = !failed;
        }
    }

    void stopAll()
    {
        m_stopped = true;
        for (Task& t : m_tasks)
            t.stop.store(true);
    }

    // Withdraws the helpers that have not begun and waits for the others. Their work never
    // throws: a task's exception waits in its record.
    void endHelpers()
    {
        if (framesDone() < m_plan.numFrames)
            stopAll(); // only when the caller leaves early through an exception
        for (const auto& helper : m_helpers)
            helper->finish();
        m_helpers.clear();
    }

    const SpectrumPlan& m_plan;
    CWaveSpectrum& m_spec;
    CBackgrWorkProt* const m_prot;
    std::vector<Task> m_tasks;
    std::atomic<size_t> m_nextArea{0};
    std::atomic<bool> m_stopped{false};
    bool m_cancelled = false;
    std::chrono::steady_clock::time_point m_nextPoll;
    std::vector<std::unique_ptr<PoolJob>> m_helpers;
};

bool runTasks(const SpectrumPlan& plan, CWaveSpectrum& spec, int numTasks, CBackgrWorkProt* prot)
{
    AreaRun areas(plan, spec, numTasks > 0 ? numTasks : getNumLogCPUs(), prot);
    return areas.run();
}

} // namespace

bool createFFTSpectrumFromPool_Props(CWavePool* pool0, CWavePool* pool1, int mode, int first, int last, int size,
                                     double specRate, int windowType, double windowParam, bool frqOffsets,
                                     bool shortPass, double maxFrq, QString& err, int& numSamples, int& numFrqs,
                                     double& sampleRate, int& waveRate)
{
    SpectrumPlan plan;
    if (!makePlan(pool0, pool1, mode, first, last, size, specRate, windowType, windowParam, shortPass, maxFrq, err,
                  plan))
        return false;
    numSamples = plan.numFrames;
    numFrqs = plan.numLines;
    sampleRate = specRate;
    waveRate = plan.waveRate();
    return true;
}

CWaveSpectrum* createFFTSpectrumFromPool(CWavePool* pool0, CWavePool* pool1, int mode, int first, int last, int size,
                                         double specRate, int windowType, double windowParam, bool frqOffsets,
                                         bool shortPass, double maxFrq, QString& err, CBackgrWorkProt* prot,
                                         int numTasks)
{
    SpectrumPlan plan;
    if (!makePlan(pool0, pool1, mode, first, last, size, specRate, windowType, windowParam, shortPass, maxFrq, err,
                  plan))
        return nullptr;

    auto spec = std::make_unique<CWaveSpectrum>();
    memoryFault::pass("spectrum frames");
    spec->setSize(plan.numFrames, plan.numLines);
    spec->setSampleRate(specRate);
    spec->setFFTFrqs(plan.waveRate(), plan.m);
    spec->setWaveRate(plan.waveRate());
    spec->setFFTMode(true);
    spec->setWindowType(windowType, windowParam);
    // Phases refer to the window centre, where the Gauss window weighs most.
    if (windowType == CFilterWindow::Gauss)
        spec->setPhasePoint(size * 0.5 * plan.waveTick);

    if (!runTasks(plan, *spec, numTasks, prot)) {
        err = "CANCEL";
        return nullptr;
    }
    // The last frame has no successor to merge its short frame with: it takes the
    // blended amplitudes of the frame before it.
    if (plan.shortPass && plan.numFrames > 1)
        (*spec)[plan.numFrames - 1].copyAmplFrom((*spec)[plan.numFrames - 2]);
    if (frqOffsets)
        spec->calcAllRealFrqOffsets();
    return spec.release();
}

QString spectrumRangeTooShortMessage()
{
    return tr("Fehler: Bereich des Wave-Pools ist zu klein, so dass sich kein einziges Spektrum-Sample bilden lässt.");
}

int calcNearestFFTSize(double time, int rate)
{
    const int n = RND(time * rate);
    if (n < 3)
        return 2;
    const int lo = RND(std::pow(2.0, std::floor(std::log2(double(n)))));
    const int hi = RND(std::pow(2.0, std::ceil(std::log2(double(n)))));
    return hi - n < n - lo ? hi : lo;
}
