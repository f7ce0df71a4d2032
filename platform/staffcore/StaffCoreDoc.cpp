/*
 * Holds one score's stored content and keeps a StaffCoreLayout derived from it, and every change
 * is bracketed by si_docChanging and si_docChanged. Voices are stored flat, staff after staff, and
 * addressed through voiceIndex. Each voice is taken to be sorted by start tick, so the events of a
 * system are found by binary search between its start tick and the next system's. Within a system,
 * object numbers count the system's signature objects first and then its events. Score division
 * finds bar starts, groups bars into systems by count or estimated width, and then sets page
 * breaks from system heights.
 */
#include "StaffCoreDoc.h"
#include "StaffCoreDrawObj.h"

#include <QCoreApplication>
#include <QtMath>

#include <algorithm>
#include <climits>

namespace {

// Sanity limits for what a template may ask for.
constexpr int MAX_SYSTEMS = 100000;
// resetToTemplate clamps each staff's voice count into 1..8, so a request for 20 voices gives 8
// and a request for 0 gives 1.
constexpr int MAX_VOICES_PER_STAFF = 8;

// A static empty voice lets voiceEvents return a reference even when the staff or voice does not
// exist.
const QVector<ScoreEvent>& noEvents()
{
    static const QVector<ScoreEvent> empty;
    return empty;
}

// Index of the first event starting at or after ticks, or events.size() when there is none; for
// starts 0, 384 and 768 and ticks 500 the result is 2.
int lowerBoundStart(const QVector<ScoreEvent>& events, int ticks)
{
    auto it = std::lower_bound(events.begin(), events.end(), ticks,
                               [](const ScoreEvent& e, int t) { return e.start < t; });
    return int(it - events.begin());
}

} // namespace

StaffCoreDoc::StaffCoreDoc(const QString& name, QObject* parent)
    : QObject(parent), m_layout(this)
{
    m_content.name = name;
    // Derived right away so that the layout info matches the empty content from construction on.
    m_layout.rederive();
}

StaffCoreDoc::~StaffCoreDoc()
{
    emit si_destroying();
}

void StaffCoreDoc::setData(const ScoreContent& content)
{
    emit si_docChanging();
    // The document keeps its own name, and the name carried in the new content is discarded.
    const QString name = m_content.name;
    m_content = content;
    m_content.name = name;
    m_layout.rederive();
    emit si_docChanged();
}

bool StaffCoreDoc::resetToTemplate(const ScoreLayoutTemplateParams& params, const QByteArray& layoutXml)
{
    emit si_docChanging();
    ScoreContent c;
    c.name = m_content.name;
    c.params = params;
    // Callers may hand the text over with a terminating zero; it ends the text.
    const int zero = layoutXml.indexOf('\0');
    c.layoutXml = zero < 0 ? layoutXml : layoutXml.left(zero);
    m_content = c;
    // The layout must be rederived first, because the staff count and each staff's sounds come
    // from the new layout text.
    m_layout.rederive();
    const ScoreLayoutInfo& info = m_layout.info();
    for (int s = 0; s < info.staves.size(); ++s) {
        // A staff without an explicit count gets one voice per sound the layout lists for it.
        int n = s < params.staffVoices.size() ? params.staffVoices[s] : info.staves[s].sounds.size();
        m_content.staffVoices.append(qBound(1, n, MAX_VOICES_PER_STAFF));
    }
    int total = 0;
    for (int n : m_content.staffVoices)
        total += n;
    // Every voice starts out empty, and the total is the sum of the per-staff counts.
    m_content.voices.resize(total);
    // At least one system always exists, and the first one always opens a page.
    m_content.systems.resize(qBound(1, params.numSystems, MAX_SYSTEMS));
    m_content.systems[0].newPage = true;
    if (params.systemPerPage) {
        for (ScoreSystem& s : m_content.systems)
            s.newPage = true;
    }
    emit si_docChanged();
    // The content is replaced even when the layout text is not valid; only the return value
    // reports it.
    return info.valid;
}

int StaffCoreDoc::voiceIndex(int staff, int voice) const
{
    const QVector<int>& counts = m_content.staffVoices;
    if (staff < 0 || staff >= counts.size() || voice < 0 || voice >= counts[staff])
        return -1;
    // With counts {2, 1, 3}, staff 2 voice 1 maps to 1 + 2 + 1 = 4.
    int index = voice;
    for (int s = 0; s < staff; ++s)
        index += counts[s];
    return index;
}

const QVector<ScoreEvent>& StaffCoreDoc::voiceEvents(int staff, int voice) const
{
    const int v = voiceIndex(staff, voice);
    return v < 0 ? noEvents() : m_content.voices[v];
}

int StaffCoreDoc::numSignatureObjs(int system) const
{
    if (system < 0 || system >= numSystems())
        return 0;
    if (m_content.params.fixedPageWidths)
        return 0; // pages are bands of a time axis; the signatures stand elsewhere
    // The first system carries three signature objects, later systems two only when signatures
    // repeat, and none at all with fixedPageWidths.
    if (system == 0)
        return 3;
    return m_content.params.repeatSignatures ? 2 : 0;
}

void StaffCoreDoc::systemEventRange(const QVector<ScoreEvent>& events, int system, int& first, int& last) const
{
    const int start = systemAbsTime0(system);
    // The last system is open-ended and takes every event from its start onward.
    const int end = system + 1 < numSystems() ? systemAbsTime0(system + 1) : INT_MAX;
    first = lowerBoundStart(events, start);
    // qMax keeps the range from turning negative when the next system does not start after this
    // one.
    last = end == INT_MAX ? events.size() : qMax(first, lowerBoundStart(events, end));
}

int StaffCoreDoc::numNoteObjs(const TPos& pos) const
{
    const int v = voiceIndex(pos.staff, pos.voice);
    if (v < 0 || pos.system < 0 || pos.system >= numSystems())
        return 0;
    int first = 0, last = 0;
    systemEventRange(m_content.voices[v], pos.system, first, last);
    // Object count = signature objects + events that start in this system.
    return numSignatureObjs(pos.system) + last - first;
}

const ScoreEvent* StaffCoreDoc::eventAt(const TPos& pos) const
{
    const int v = voiceIndex(pos.staff, pos.voice);
    if (v < 0 || pos.system < 0 || pos.system >= numSystems())
        return nullptr;
    const QVector<ScoreEvent>& events = m_content.voices[v];
    int first = 0, last = 0;
    systemEventRange(events, pos.system, first, last);
    // Object numbers below the signature count address signatures, so no event is returned for
    // them.
    const int k = pos.obj - numSignatureObjs(pos.system);
    return k >= 0 && k < last - first ? &events[first + k] : nullptr;
}

double StaffCoreDoc::staffLineDist(const TPos& pos) const
{
    Q_UNUSED(pos); // every staff has the layout's normal distance
    // The layout gives millimetres; multiplying by 100 yields hundredths of a millimetre.
    return m_layout.info().staffLineDistMm * 100.0;
}

int StaffCoreDoc::systemAbsTime0(int system) const
{
    if (system < 0 || system >= numSystems())
        return 0;
    return m_content.systems[system].start;
}

void StaffCoreDoc::absTimeToSysTime(int ticks, int& system, int& timeInSys, bool atEndOfPrevious) const
{
    system = -1;
    timeInSys = ticks;
    const QVector<ScoreSystem>& systems = m_content.systems;
    // Scanning from the end finds the last system starting at or before ticks, and among systems
    // sharing that start, the last of them.
    for (int s = systems.size() - 1; s >= 0; --s) {
        if (systems[s].start <= ticks) {
            system = s;
            break;
        }
    }
    // A time before the first system is placed in system 0 with a negative timeInSys; with no
    // systems at all, system stays -1 and timeInSys equals ticks.
    if (system < 0) {
        if (!systems.isEmpty())
            system = 0;
        timeInSys = ticks - systemAbsTime0(system);
        return;
    }
    // A time exactly at a system start can be counted as the end of the preceding system, skipping
    // empty systems that share the same start. With systems at 0 and 1536, ticks 1536 gives system
    // 0 and timeInSys 1536.
    if (atEndOfPrevious && systems[system].start == ticks) {
        int prev = system - 1;
        while (prev >= 0 && systems[prev].start == ticks)
            --prev;
        if (prev >= 0)
            system = prev;
    }
    timeInSys = ticks - systems[system].start;
}

void StaffCoreDoc::setExplSystemDuration(int system, int ticks)
{
    QVector<ScoreSystem>& systems = m_content.systems;
    if (system < 0 || system + 1 >= systems.size())
        return; // the last system is open-ended
    // Every later system moves by the same delta, so their lengths are kept. With system 1 at 1536
    // and system 2 at 3072, a duration of 1000 gives delta -536. Only system starts move; events
    // keep their ticks.
    const int delta = systems[system].start + qMax(0, ticks) - systems[system + 1].start;
    if (delta == 0)
        return;
    emit si_docChanging();
    for (int s = system + 1; s < systems.size(); ++s)
        systems[s].start += delta;
    emit si_docChanged();
}

void StaffCoreDoc::setSpecialPageWidths(const QVector<int>& widths)
{
    // An unchanged list emits no change signals.
    if (widths == m_content.pageWidths)
        return;
    emit si_docChanging();
    m_content.pageWidths = widths;
    emit si_docChanged();
}

// The end is the end of each voice's last event or the last fixed bar line, whichever is later.
int StaffCoreDoc::endTicks() const
{
    int end = 0;
    for (const QVector<ScoreEvent>& events : m_content.voices) {
        if (!events.isEmpty())
            end = qMax(end, events.last().end());
    }
    if (!m_content.barlines.isEmpty())
        end = qMax(end, m_content.barlines.lastKey());
    return end;
}

QVector<int> StaffCoreDoc::barStarts() const
{
    const int bar = meterBarTicks(m_content.params.meter);
    const int end = endTicks();
    QVector<int> starts{0};
    // The grid starts after the pickup when there is one. For 4/4 (1536 ticks), an upbeat of 384
    // and an end of 4000, the starts are 0, 384, 1920 and 3456.
    for (int t = m_content.upbeatTicks > 0 ? m_content.upbeatTicks : bar; t < end; t += bar)
        starts.append(t);
    // Fixed bar lines strictly inside the score are merged in; sorting and unique then remove any
    // tick that the grid already holds.
    for (auto it = m_content.barlines.begin(); it != m_content.barlines.end(); ++it) {
        if (it.key() > 0 && it.key() < end)
            starts.append(it.key());
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

void StaffCoreDoc::insertIntoVoice(QVector<ScoreEvent>& events, const TPos& pos, const QVector<ScoreChord>& chords,
                                   quint32 color, bool overwrite, int& insertedTicks)
{
    const int system = qBound(0, pos.system, numSystems() - 1);
    int first = 0, last = 0;
    systemEventRange(events, system, first, last);
    // The object number is clamped into the system's events, so a number before them inserts at
    // the first event and one past them appends after the last.
    const int i = first + qBound(0, pos.obj - numSignatureObjs(system), last - first);
    int t = systemAbsTime0(system);
    // The new chords follow the previous event's end. At the first event of a system the start is
    // also held at or after the system start.
    if (i > 0)
        t = qMax(i == first ? t : 0, events[i - 1].end());
    int total = 0;
    for (const ScoreChord& c : chords)
        total += scoreChordTicks(c);
    const int end = t + total;
    // Overwriting removes every event that starts before the inserted span ends.
    if (overwrite) {
        int j = i;
        while (j < events.size() && events[j].start < end)
            ++j;
        events.remove(i, j - i);
    }
    QVector<ScoreEvent> added;
    added.reserve(chords.size());
    int at = t;
    for (const ScoreChord& c : chords) {
        added.append(ScoreEvent{at, c, color});
        at += scoreChordTicks(c);
    }
    // Default placeholders are inserted first and then overwritten, so the insert shifts the tail
    // only once.
    events.insert(i, added.size(), ScoreEvent());
    std::copy(added.begin(), added.end(), events.begin() + i);
    const int next = i + added.size();
    // If the following event would overlap the new span, it and every later event move back by the
    // overlap; a span ending at 768 before an event at 384 shifts them by 384.
    if (next < events.size() && events[next].start < end) {
        const int delta = end - events[next].start;
        for (int k = next; k < events.size(); ++k)
            events[k].start += delta;
    }
    insertedTicks = total;
}

bool StaffCoreDoc::insertChordSequence(const QVector<TPos>& positions, const QVector<QVector<ScoreChord>>& chords,
                                       const ScorePropsChordsTupletsMeta& meta, const QVector<QColor>& colors,
                                       const QString& changeName, bool overwrite, bool upbeat)
{
    Q_UNUSED(changeName);
    if (numSystems() == 0)
        return false;
    emit si_docChanging();
    // The notation settings are stored for the whole document, not per voice.
    m_content.notation = meta;
    int longest = 0;
    // Positions and chord lists are paired by index up to the shorter list, and invalid voices are
    // skipped. A missing colour is an invalid QColor and is stored as 0.
    for (int k = 0; k < positions.size() && k < chords.size(); ++k) {
        const int v = voiceIndex(positions[k].staff, positions[k].voice);
        if (v < 0)
            continue;
        const QColor color = colors.value(k);
        int inserted = 0;
        insertIntoVoice(m_content.voices[v], positions[k], chords[k], color.isValid() ? color.rgba() : 0,
                        overwrite, inserted);
        longest = qMax(longest, inserted);
    }
    // The pickup length becomes the longest sequence inserted in this call.
    if (upbeat)
        m_content.upbeatTicks = longest;
    emit si_docChanged();
    // Returns true whenever systems exist, even if every position was skipped.
    return true;
}

bool StaffCoreDoc::insertFixedBarline(const TSelection& sel, const ScorePropsFixedBarline& barline, bool allStaves)
{
    Q_UNUSED(allStaves); // bar lines always run through every staff here
    if (numSystems() == 0)
        return false;
    TPos pos = sel.pos;
    pos.MakeValid(this);
    const int ticks = systemAbsTime0(pos.system) + pos.GetSysTime(this);
    emit si_docChanging();
    // The bar line goes at the system start plus the position's time in the system; QMap::insert
    // replaces any bar line already at that tick.
    m_content.barlines.insert(ticks, barline);
    emit si_docChanged();
    return true;
}

void StaffCoreDoc::setTempoRecords(const QVector<ScoreTempoRecord>& records, const QString& changeName)
{
    Q_UNUSED(changeName);
    emit si_docChanging();
    m_content.tempos = records;
    // A stable sort keeps records with the same tick in the given order, so tempoAt uses the last
    // of them.
    std::stable_sort(m_content.tempos.begin(), m_content.tempos.end(),
                     [](const ScoreTempoRecord& a, const ScoreTempoRecord& b) { return a.ticks < b.ticks; });
    emit si_docChanged();
}

double StaffCoreDoc::tempoAt(int ticks) const
{
    double tempo = 120.0;
    // The tempo is that of the last record at or before ticks, and 120 before any record.
    for (const ScoreTempoRecord& r : m_content.tempos) {
        if (r.ticks > ticks)
            break;
        tempo = r.quarterPerMin;
    }
    return tempo;
}

void StaffCoreDoc::getSysProps(const TSelection& sel, ScoreSysProps& props) const
{
    props.tempo = tempoAt(systemAbsTime0(sel.pos.system));
}

void StaffCoreDoc::setSysProps(const TSelection& sel, const ScoreSysProps& props, const QString& changeName)
{
    Q_UNUSED(changeName);
    emit si_docChanging();
    const int ticks = systemAbsTime0(sel.pos.system);
    QVector<ScoreTempoRecord>& tempos = m_content.tempos;
    // A record at the system's start tick is updated; otherwise a new one goes before the first
    // later record, which keeps the list sorted.
    auto it = std::find_if(tempos.begin(), tempos.end(), [ticks](const ScoreTempoRecord& r) { return r.ticks >= ticks; });
    if (it != tempos.end() && it->ticks == ticks) {
        it->quarterPerMin = props.tempo;
    } else {
        ScoreTempoRecord r;
        r.ticks = ticks;
        r.quarterPerMin = props.tempo;
        tempos.insert(it, r);
    }
    emit si_docChanged();
}

void StaffCoreDoc::setScoreProps(const ScoreProps& props, const QString& changeName)
{
    Q_UNUSED(changeName);
    emit si_docChanging();
    m_content.props = props;
    emit si_docChanged();
}

double StaffCoreDoc::estimatedBarWidth(int barStart, int barEnd) const
{
    // Spacing grows with the logarithm of the duration: a 32nd takes 1.3 staff spaces, a
    // quarter 3.4, a whole note 4.8. Each onset takes the space of its shortest note.
    QMap<int, int> onsets; // tick -> shortest duration starting there
    // Four quarters in one voice give 2 + 4 × 3.4 = 15.6 staff spaces; an empty bar gives 2 + 6 =
    // 8.
    for (const QVector<ScoreEvent>& events : m_content.voices) {
        for (int i = lowerBoundStart(events, barStart); i < events.size() && events[i].start < barEnd; ++i) {
            const int d = scoreChordTicks(events[i].chord);
            auto it = onsets.find(events[i].start);
            if (it == onsets.end())
                onsets.insert(events[i].start, d);
            else
                *it = qMin(*it, d);
        }
    }
    double spaces = 2.0;
    for (int d : onsets)
        spaces += 1.3 + 0.7 * std::log2(qMax(1.0, d / 48.0));
    if (onsets.isEmpty())
        spaces += 6.0;
    return spaces * staffLineDist(TPos());
}

QVector<int> StaffCoreDoc::systemBreaksByWidth(const QVector<int>& bars) const
{
    const QMargins m = m_layout.margins();
    const double usable = m_layout.pageWidth() - m.left() - m.right();
    const double space = staffLineDist(TPos());
    int maxFifths = 0;
    for (int s = 0; s < numStaves(); ++s)
        maxFifths = qMax(maxFifths, qAbs(m_layout.staffKey(s)));
    // Each system start reserves 5 spaces plus 1.2 per accidental of the widest key. The first
    // system adds 3 spaces and, unless noFirstIndent, 1500 hundredths of a millimetre.
    const double header = space * (5.0 + 1.2 * maxFifths);
    const double firstExtra = space * 3.0 + (m_content.params.noFirstIndent ? 0.0 : 1500.0);
    QVector<int> breaks{0};
    double used = header + firstExtra;
    int barsInSystem = 0;
    const int end = endTicks();
    for (int b = 0; b < bars.size(); ++b) {
        // The last bar runs to the score end and is at least one tick long.
        const int barEnd = b + 1 < bars.size() ? bars[b + 1] : qMax(end, bars[b] + 1);
        const double w = estimatedBarWidth(bars[b], barEnd);
        // A break comes before a bar that would overflow, but each system keeps at least one bar
        // even if that bar alone is too wide.
        if (barsInSystem > 0 && used + w > usable) {
            breaks.append(bars[b]);
            used = header;
            barsInSystem = 0;
        }
        used += w;
        ++barsInSystem;
    }
    return breaks;
}

void StaffCoreDoc::dividePages()
{
    QVector<ScoreSystem>& systems = m_content.systems;
    const QMargins m = m_layout.margins();
    const double usable = m_layout.pageHeight() - m.top() - m.bottom();
    const double height = m_layout.systemHeight();
    // Only the first page starts below distFirstSystem; later pages start at 0.
    double used = m_layout.distFirstSystem() * staffLineDist(TPos());
    for (int s = 0; s < systems.size(); ++s) {
        bool newPage = s == 0 || m_content.params.systemPerPage;
        // A system starts a new page when its height no longer fits below the systems already on
        // the page.
        if (!newPage && used + height > usable)
            newPage = true;
        if (newPage && s > 0)
            used = 0;
        systems[s].newPage = newPage;
        used += height;
    }
}

void StaffCoreDoc::divideScore(const TSelection& sel, const ScoreDivisionParams& params, bool onlyFromSelection)
{
    if (numSystems() == 0)
        return;
    emit si_docChanging();
    // With onlyFromSelection, division starts at the selected system; earlier bars are dropped,
    // and that start is added as a bar if missing.
    const int from = onlyFromSelection ? systemAbsTime0(qBound(0, sel.pos.system, numSystems() - 1)) : 0;
    QVector<int> bars;
    for (int b : barStarts()) {
        if (b >= from)
            bars.append(b);
    }
    if (bars.isEmpty() || bars.first() != from)
        bars.prepend(from);
    QVector<int> breaks;
    if (params.uniform) {
        const int per = qMax(1, params.barsPerSystem);
        // Every per-th bar opens a system; with 4 bars per system in 4/4 the breaks are 0, 6144,
        // 12288 and so on.
        for (int b = 0; b < bars.size(); b += per)
            breaks.append(bars[b]);
    } else {
        breaks = systemBreaksByWidth(bars);
        // The width-based breaks always begin at 0, and this is replaced by the division start.
        breaks[0] = from;
    }
    QVector<ScoreSystem> systems;
    for (const ScoreSystem& s : m_content.systems) {
        // Systems before the division start stay, and with keepBreaks so do later ones. A system
        // exactly at the start is replaced by the first new break.
        if (s.start < from || (params.keepBreaks && s.start > from))
            systems.append(s);
    }
    for (int b : breaks)
        systems.append(ScoreSystem{b, false});
    // Sorting and then removing equal starts leaves one system per start tick.
    std::sort(systems.begin(), systems.end(), [](const ScoreSystem& a, const ScoreSystem& b) { return a.start < b.start; });
    systems.erase(std::unique(systems.begin(), systems.end(),
                              [](const ScoreSystem& a, const ScoreSystem& b) { return a.start == b.start; }),
                  systems.end());
    m_content.systems = systems;
    if (params.dividePages) {
        dividePages();
    } else {
        // Without page division, only the first system opens a page, or every system when each
        // page holds one system.
        for (int s = 0; s < systems.size(); ++s)
            m_content.systems[s].newPage = s == 0 || m_content.params.systemPerPage;
    }
    emit si_docChanged();
}

StaffCoreDrawObj* StaffCoreDoc::insertNewDrawObj(const TSelection& sel, int type, const QString& name,
                                                 const QByteArray& data, QString* errorText)
{
    // Any negative system becomes anchor -1, which drawObjs(-1) returns.
    const int anchor = sel.pos.system < 0 ? -1 : sel.pos.system;
    QString err;
    if (type != StaffCoreDrawObj::typeText)
        err = QCoreApplication::translate("StaffCore", "Objekttyp %1 wird nicht unterstützt.").arg(type);
    else if (anchor >= numSystems())
        err = QCoreApplication::translate("StaffCore", "Ungültige Position für ein Objekt.");
    if (!err.isEmpty()) {
        if (errorText)
            *errorText = err;
        return nullptr;
    }
    emit si_docChanging();
    // The content owns the object through a shared pointer; the caller gets only a raw pointer to
    // it.
    QSharedPointer<StaffCoreDrawObj> obj(new StaffCoreDrawObj(type, anchor, name, data));
    m_content.drawObjs.append(obj);
    emit si_docChanged();
    return obj.data();
}

QVector<StaffCoreDrawObj*> StaffCoreDoc::drawObjs(int anchorSystem) const
{
    QVector<StaffCoreDrawObj*> result;
    for (const QSharedPointer<StaffCoreDrawObj>& o : m_content.drawObjs) {
        if (o->anchorSystem() == anchorSystem)
            result.append(o.data());
    }
    return result;
}

QVector<int> StaffCoreDoc::pageFirstSystems() const
{
    QVector<int> firsts;
    for (int s = 0; s < numSystems(); ++s) {
        // The first system always counts as opening a page, even when its newPage flag is false.
        if (s == 0 || m_content.systems[s].newPage)
            firsts.append(s);
    }
    return firsts;
}
