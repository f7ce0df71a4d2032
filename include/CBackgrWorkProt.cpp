/*
 * Implements the progress protocols. The base class maps a step's local fraction into its part
 * [m_from, m_to] and passes the overall value to the virtual exchange. The worker form thins out
 * the signals it emits and keeps a mutex-guarded cancel flag. The group owns named protocols kept
 * in parallel vectors. Two atomic function pointers hold the dialog factories that a GUI layer
 * installs and that the create functions call.
 */
#include "CBackgrWorkProt.h"

#include "sysTools.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

double clamp01(double x)
{
    // Needed because std::max and std::min pass a NaN first argument straight through, so without
    // this test a NaN would reach the progress value.
    if (std::isnan(x))
        return 0;
    return std::min(std::max(x, 0.0), 1.0);
}

// Both ends clamped into [0, 1] and in increasing order.
void orderedPart(double& from, double& to)
{
    from = clamp01(from);
    to = clamp01(to);
    if (from > to)
        std::swap(from, to);
}

// Atomic so that a factory can be installed on one thread while another creates a dialog; both
// start out null.
std::atomic<BackgrWorkProtDlgFactory> g_protDlgFactory{nullptr};
std::atomic<BackgrWorkGroupDlgFactory> g_groupDlgFactory{nullptr};

} // namespace

// ---- CBackgrWorkProt ------------------------------------------------------------------------

bool CBackgrWorkProt::exchangeInfo(double x)
{
    // Example: range [0.2, 0.6] and x = 0.5 give 0.2 + 0.4 * 0.5 = 0.4. The value is kept in
    // m_last for the polling form.
    m_last = m_from + (m_to - m_from) * clamp01(x);
    return exchange(m_last);
}

bool CBackgrWorkProt::exchangeInfo()
{
    // Before any report m_last is 0, so a first poll sends 0.
    return exchange(m_last);
}

void CBackgrWorkProt::setProgressRange(double from, double to)
{
    // Leaves m_last alone, so a poll right after a range change repeats the old value.
    orderedPart(from, to);
    m_from = from;
    m_to = to;
}

void CBackgrWorkProt::getProgressRange(double& from, double& to) const
{
    from = m_from;
    to = m_to;
}

void CBackgrWorkProt::setDividedProgressRange(int i, int n, double from, double to)
{
    // Example: i = 1, n = 4, [0.2, 0.6] gives start 0.25 and end 0.5, hence [0.3, 0.4]; i = 7 with
    // n = 4 is clamped to the last slice, [0.5, 0.6].
    const int slices = n > 0 ? n : 1;
    const int slice = std::min(std::max(i, 0), slices - 1);
    orderedPart(from, to);
    const double start = double(slice) / slices;
    const double end = double(slice + 1) / slices;
    m_from = start * to + (1 - start) * from;
    m_to = end * to + (1 - end) * from;
}

// ---- CBackgrWorkProtWorker ------------------------------------------------------------------

void CBackgrWorkProtWorker::cancel()
{
    QMutexLocker lock(&m_mutex);
    m_cancelled = true;
}

bool CBackgrWorkProtWorker::wasCanceled() const
{
    QMutexLocker lock(&m_mutex);
    return m_cancelled;
}

double CBackgrWorkProtWorker::now() const
{
    return getTickSecs();
}

bool CBackgrWorkProtWorker::exchange(double value)
{
    const double t = now();
    // m_lastSent starts at -1, outside [0, 1], so the first report always counts as changed.
    const bool changed = !(value == m_lastSent); // a NaN always differs
    // Example: 0.30 sent at t = 1.00, then 0.31 at t = 1.02 is dropped and 0.32 at t = 1.06 is
    // sent. A dropped value is not kept for later, and 0 or 1 always goes out when it differs from
    // the last sent value.
    if (changed && (value == 0 || value == 1 || t > m_lastSentTime + 0.05)) {
        emit si_progressChanged(value);
        m_lastSent = value;
        m_lastSentTime = t;
    }
    // The cancel flag is checked on every call, including calls whose value was dropped.
    return !wasCanceled();
}

// ---- CBackgrWorkGroup -----------------------------------------------------------------------

CBackgrWorkGroup::~CBackgrWorkGroup()
{
    // Deletes every protocol handed to appendProt.
    qDeleteAll(m_prots);
}

CBackgrWorkProt* CBackgrWorkGroup::prot(const QString& name) const
{
    // indexOf finds the first match, so a repeated name resolves to the protocol added first.
    const int i = m_names.indexOf(name);
    return i >= 0 ? m_prots[i] : nullptr;
}

void CBackgrWorkGroup::appendProt(const QString& name, const QString& text, CBackgrWorkProt* prot)
{
    // All three vectors grow together, so index i refers to the same step in each.
    m_names.append(name);
    m_texts.append(text);
    m_prots.append(prot);
}

// ---- Dialog seam ----------------------------------------------------------------------------

void setBackgrWorkProtDlgFactory(BackgrWorkProtDlgFactory factory)
{
    g_protDlgFactory.store(factory);
}

void setBackgrWorkGroupDlgFactory(BackgrWorkGroupDlgFactory factory)
{
    g_groupDlgFactory.store(factory);
}

CBackgrWorkProt* createBackgrWorkProtDlg(QWidget* parent, const QString& text)
{
    const BackgrWorkProtDlgFactory factory = g_protDlgFactory.load();
    // A caller gets null until a factory is installed and must handle that case.
    return factory ? factory(parent, text) : nullptr;
}

CBackgrWorkGroup* createBackgrWorkGroupDlg(QWidget* parent, const QString& heading)
{
    const BackgrWorkGroupDlgFactory factory = g_groupDlgFactory.load();
    return factory ? factory(parent, heading) : nullptr;
}
