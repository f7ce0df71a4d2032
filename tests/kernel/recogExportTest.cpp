// The export engine: the score it builds from a document (hand-made score tables for the exact
// cases, a document made from a short synthetic recording for the whole road), the files it
// writes, the failures that keep an old file, and the hand-over to the score editor.
#include "../mrvHelper/ipcTestTools.h"
#include "../staffcore/musicXmlSchema.h"
#include "synthRecording.h"

#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogExport.h"
#include "mrvHelper/MrvIPCMorvaneClient.h"
#include "mrvHelper/MrvIPCServer.h"
#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/StaffCoreDoc.h"
#include "platform/staffcore/StaffCoreDrawObj.h"
#include "platform/staffcore/StaffCoreEngraver.h"
#include "platform/staffcore/StaffCoreGlyphs.h"
#include "score/scoreLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A GUI application (printing a PDF needs fonts, no widgets) with settings in a temporary folder,
// so that the IPC registry of these tests is not the user's.
class ExportAppTest : public ::testing::Test
{
protected:
    // Runs once per suite: points both native and INI user settings at a temporary folder before
    // the application exists, so the QSettings lookups made by these tests, the IPC registry among
    // them, never reach the user's own settings.
    static void SetUpTestSuite()
    {
        // Static because QGuiApplication keeps references to argc and argv for as long as it
        // lives.
        static int argc = 1;
        static char name[] = "test_kernel";
        static char* argv[] = {name, nullptr};
        settingsDir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir->path());
        app = new QGuiApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        // Deleted in the reverse order of creation: the application first, then its settings
        // folder.
        delete app;
        app = nullptr;
        delete settingsDir;
        settingsDir = nullptr;
    }

private:
    static inline QGuiApplication* app = nullptr;
    static inline QTemporaryDir* settingsDir = nullptr;
};

// Duration code 4 is a quarter here: eight such chords start 384 ticks apart in the tests below.
CMusicChord quarter(int pitch)
{
    CMusicChord c;
    c.duration = 4;
    c.notes.push_back(CMusicNote(pitch, 0));
    return c;
}

// A chord without notes is a rest, with the same duration code as quarter: rest(4) is a quarter
// rest, and rest(1) fills a whole 4/4 bar.
CMusicChord rest(int value)
{
    CMusicChord c;
    c.duration = short(value);
    return c;
}

// Returns -1 when no template has a single voice, which fillHandDoc turns into a failed assertion.
int firstOneVoiceTemplate()
{
    for (int i = 0; i < VoiceTable::TemplateCount; ++i)
        if (VoiceTable::templateTab(i).voiceCount == 1)
            return i;
    return -1;
}

// A document of one voice in 4/4 whose score table holds the given chords, the music ending at
// musicEnd, with the given upbeat and a constant tempo of sPerWhole seconds per whole note.
void fillHandDoc(RecogDoc& doc, const std::vector<CMusicChord>& chords, rational musicEnd, rational upbeat = rational(0, 1),
                 double sPerWhole = 2.0)
{
    // An ASSERT in a void helper only leaves the helper, so the calling test goes on with a
    // half-filled document.
    const int tmpl = firstOneVoiceTemplate();
    ASSERT_GE(tmpl, 0);
    doc.voiceTable.setTemplate(tmpl);
    doc.beatTable.musicTime = CMusicTime(4, 4);
    doc.beatTable.upbeat = upbeat;
    doc.beatTable.tempoMap = CTempoMap(sPerWhole);
    doc.scoreTable.init(1);
    doc.scoreTable.voiceChords[0] = chords;
    std::vector<rational>& starts = doc.scoreTable.chordStarts[0];
    // Chord starts accumulate rhythm durations in whole notes: eight quarters give 0, 1/4, … 2,
    // where the last entry is the end of the last chord.
    starts = {rational(0, 1)};
    for (const CMusicChord& c : chords)
        starts.push_back(starts.back() + c.getRhythmDur(false));
    // maxChordEnd marks the end of the music, while totalEnd covers every chord, trailing rests
    // included; the export is expected to cut at the former.
    doc.scoreTable.maxChordEnd = musicEnd;
    doc.scoreTable.totalEnd = starts.back();
    doc.exportSettings = RecogExportSettings();
    doc.exportSettings.title = "Lied";
}

// Start ticks of the events of staff 0, voice 0; a whole note is 1536 ticks.
QVector<int> starts(const StaffCoreDoc& score)
{
    QVector<int> s;
    for (const ScoreEvent& e : score.voiceEvents(0, 0))
        s.append(e.start);
    return s;
}

// Returns null when no text object carries that text; the page-number object is found by its text
// "#".
const StaffCoreDrawObj* textObj(const StaffCoreDoc& score, const QString& text)
{
    for (const StaffCoreDrawObj* obj : score.drawObjs(-1)) {
        DrawObjProps props;
        obj->getProps(props);
        if (obj->objType() == StaffCoreDrawObj::typeText && props.text == text)
            return obj;
    }
    return nullptr;
}

} // namespace

using RecogExportBuild = ExportAppTest;

TEST_F(RecogExportBuild, UpbeatPartHoldsTheChordsBeforeTheFirstFullBar)
{
    const struct {
        rational upbeat;
        int upbeatTicks;
    } cases[] = {
        {rational(0, 1), 0},
        {rational(1, 4), 1152},  // rhythm time 0 on the second beat: a pickup of three quarters
        {rational(3, 4), 384},
    };
    // The pickup is the rest of the first bar before the upbeat: (1 - upbeat) × 1536, so upbeat
    // 1/4 gives 1152 and upbeat 3/4 gives 384; a zero upbeat means no pickup part at all.
    for (const auto& c : cases) {
        RecogDoc doc;
        fillHandDoc(doc, std::vector<CMusicChord>(8, quarter(60)), rational(2, 1), c.upbeat);
        RecogExport engine;
        const StaffCoreDoc* score = engine.updateExportDoc(&doc);
        ASSERT_TRUE(score);
        EXPECT_EQ(score->upbeatTicks(), c.upbeatTicks) << c.upbeat.getD();
        // The chords keep their ticks whatever the upbeat; only the bar lines move.
        EXPECT_EQ(starts(*score), QVector<int>({0, 384, 768, 1152, 1536, 1920, 2304, 2688})) << c.upbeat.getD();
        const QVector<int> bars = score->barStarts();
        ASSERT_GE(bars.size(), 2);
        // The second bar starts where the pickup ends, or after one full 4/4 bar of 1536 ticks
        // when there is none.
        EXPECT_EQ(bars[1], c.upbeatTicks ? c.upbeatTicks : 1536) << c.upbeat.getD();
    }
}

TEST_F(RecogExportBuild, RestsAfterTheEndOfTheMusicAreLeftOutAndTheScoreIsClosedThere)
{
    RecogDoc doc;
    // Three quarters, then the score table's filling: a quarter rest to the bar line and a bar.
    fillHandDoc(doc, {quarter(60), quarter(62), quarter(64), rest(4), rest(1)}, rational(3, 4));
    RecogExport engine;
    const StaffCoreDoc* score = engine.updateExportDoc(&doc);
    // Only the three notes remain, and the score ends at 3/4 × 1536 = 1152, where the single fixed
    // bar line is a final one.
    EXPECT_EQ(starts(*score), QVector<int>({0, 384, 768}));
    EXPECT_EQ(score->endTicks(), 1152);
    const QMap<int, ScorePropsFixedBarline> barlines = score->data().barlines;
    ASSERT_EQ(barlines.size(), 1);
    EXPECT_EQ(barlines.firstKey(), 1152);
    EXPECT_EQ(barlines.first().type, int(ScorePropsFixedBarline::finalBar));
}

TEST_F(RecogExportBuild, ScoreWithoutMusicHasNoFinalBarlineNorTempoButItsTextsAndBarNumbers)
{
    RecogDoc doc;
    // A single whole-bar rest with the music ending at zero: there are no notes at all.
    fillHandDoc(doc, {rest(1)}, rational(0, 1));
    RecogExport engine;
    engine.setSettings(doc.exportSettings);
    const StaffCoreDoc* score = engine.updateExportDoc(&doc);
    EXPECT_TRUE(score->voiceEvents(0, 0).isEmpty());
    EXPECT_TRUE(score->data().barlines.isEmpty());
    EXPECT_TRUE(score->data().tempos.isEmpty());
    EXPECT_GE(score->numSystems(), 1);
    EXPECT_TRUE(textObj(*score, "Lied"));
    EXPECT_TRUE(textObj(*score, "#"));
    EXPECT_EQ(score->data().props.barNumberMode, 1);
}

TEST_F(RecogExportBuild, VoicesWithoutScoreTableEntriesStayEmpty)
{
    // A voice set-up of two voices whose score table has not been recomputed yet.
    RecogDoc doc;
    // Filled for one voice, then switched to a two-voice template, so the score table still holds
    // only one voice.
    fillHandDoc(doc, {quarter(60), quarter(62)}, rational(1, 2));
    for (int i = 0; i < VoiceTable::TemplateCount; ++i) {
        if (VoiceTable::templateTab(i).voiceCount == 2) {
            doc.voiceTable.setTemplate(i);
            break;
        }
    }
    ASSERT_EQ(doc.voiceTable.voiceCount, 2);
    RecogExport engine;
    const StaffCoreDoc* score = engine.updateExportDoc(&doc);
    int events = 0;
    for (const QVector<ScoreEvent>& voice : score->data().voices)
        events += voice.size();
    // Only the two chords of voice 0 reach the score; the second voice stays empty instead of
    // failing the build.
    EXPECT_EQ(events, 2);
}

TEST_F(RecogExportBuild, TempoIsOneClampedMarkOrARecordOnEveryBeat)
{
    const struct {
        const char* what;
        double sPerWhole;
        bool fluctuating;
        QVector<int> ticks;
        double firstTempo;
    } cases[] = {
        {"moderate", 2.0, false, {0}, 120},
        {"very slow", 100.0, false, {0}, 10},
        {"very fast", 0.1, false, {0}, 720},
        // Every beat up to the last one before the end of the music (15/8), not clamped.
        {"per beat", 0.1, true, {0, 384, 768, 1152, 1536, 1920, 2304, 2688}, 2400},
    };
    for (const auto& c : cases) {
        RecogDoc doc;
        // With 60 / (sPerWhole / 4) quarters per minute, 2 s gives 120, 100 s gives 2.4 and is
        // raised to 10, and 0.1 s gives 2400, lowered to 720 for a single mark; the music ends at
        // 15/8 = 2880 ticks, so the last beat recorded is 2688.
        fillHandDoc(doc, std::vector<CMusicChord>(8, quarter(60)), rational(15, 8), rational(0, 1), c.sPerWhole);
        RecogExportSettings settings;
        settings.tempoFluctuating = c.fluctuating;
        RecogExport engine;
        engine.setSettings(settings);
        const StaffCoreDoc* score = engine.updateExportDoc(&doc);
        QVector<int> ticks;
        for (const ScoreTempoRecord& r : score->data().tempos)
            ticks.append(r.ticks);
        EXPECT_EQ(ticks, c.ticks) << c.what;
        // tempoAt(0) reads the first record, clamped only when it is the single mark.
        EXPECT_DOUBLE_EQ(score->tempoAt(0), c.firstTempo) << c.what;
    }
}

TEST_F(RecogExportBuild, PageTextsFollowThePageSetUp)
{
    const struct {
        const char* what;
        bool landscape;
        QString title;
        bool pageNumbers;
        bool barNumbers;
    } cases[] = {
        {"portrait", false, "Lied", true, true},
        {"landscape", true, "Lied", true, false},
        {"no title, no page numbers", false, "", false, true},
    };
    for (const auto& c : cases) {
        RecogDoc doc;
        fillHandDoc(doc, {quarter(60)}, rational(1, 4));
        RecogExportSettings settings;
        // The printable area is the page minus left and right margins (3000) and top and bottom
        // margins (4000), with width and height swapped in landscape.
        settings.pageWidth = 21000;
        settings.pageHeight = 29700;
        settings.margins = QMargins(1000, 1500, 2000, 2500);
        settings.landscape = c.landscape;
        settings.title = c.title;
        settings.pageNumbers = c.pageNumbers;
        settings.barNumbers = c.barNumbers;
        RecogExport engine;
        engine.setSettings(settings);
        const StaffCoreDoc* score = engine.updateExportDoc(&doc);
        const double areaWidth = (c.landscape ? 29700 : 21000) - 3000;
        const double areaHeight = (c.landscape ? 21000 : 29700) - 4000;
        EXPECT_EQ(score->layout()->pageWidth(), c.landscape ? 29700 : 21000) << c.what;
        EXPECT_EQ(score->data().props.barNumberMode, c.barNumbers ? 1 : 0) << c.what;
        // One draw object for a non-empty title and one for page numbers; bar numbers add none.
        EXPECT_EQ(score->drawObjs(-1).size(), int(!c.title.isEmpty()) + int(c.pageNumbers)) << c.what;
        // The title is centred (align 1) in the printable width at y 600, bold at 15 points, and
        // shown on the first page only.
        if (const StaffCoreDrawObj* title = textObj(*score, c.title)) {
            DrawObjProps p;
            title->getProps(p);
            EXPECT_DOUBLE_EQ(p.x, areaWidth / 2) << c.what;
            EXPECT_DOUBLE_EQ(p.y, 600) << c.what;
            EXPECT_EQ(p.font.font.pointSize(), 15) << c.what;
            EXPECT_TRUE(p.font.font.bold()) << c.what;
            EXPECT_EQ(p.align, 1) << c.what;
            EXPECT_EQ(p.everyPage, 0) << c.what;
        }
        // The page number sits 600 below the bottom of the printable area, on every page except
        // the first.
        if (const StaffCoreDrawObj* number = textObj(*score, "#")) {
            DrawObjProps p;
            number->getProps(p);
            EXPECT_DOUBLE_EQ(p.x, areaWidth / 2) << c.what;
            EXPECT_DOUBLE_EQ(p.y, areaHeight + 600) << c.what;
            EXPECT_EQ(p.everyPage, 1) << c.what;
            EXPECT_EQ(p.skipFirstPage, 1) << c.what;
        }
    }
}

// Where an engraved item is inked on the page.
QRectF inkRect(const EngravedItem& item)
{
    // A glyph's bounds: its outline scaled by the item size and moved to the item's position.
    if (item.kind == EngravedItem::glyphItem) {
        QTransform t;
        t.translate(item.at.x(), item.at.y());
        t.scale(item.size, item.size);
        return t.mapRect(StaffCoreGlyphs::path(item.glyph).boundingRect());
    }
    // A text's bounds: the advance width in the item's font, moved left by half of it for align 1
    // or by all of it for align 2, and reaching from the ascent above the baseline down through
    // the font height.
    const QFontMetricsF metrics(item.font);
    const double w = metrics.horizontalAdvance(item.textData);
    const double x = item.align == 1 ? item.at.x() - w / 2 : item.align == 2 ? item.at.x() - w : item.at.x();
    return QRectF(x, item.at.y() - metrics.ascent(), w, metrics.height());
}

TEST_F(RecogExportBuild, TempoMarkStaysClearOfTitleAndNotes)
{
    const struct {
        const char* what;
        QString title;
        int pitch;
    } cases[] = {
        // Wide enough to reach over the start of the music.
        {"long title", "Beispiel 3 - Lied mit Gesang und Begleitung in zwei Strophen", 60},
        {"high notes", "Lied", 84},
        {"both", "Beispiel 3 - Lied mit Gesang und Begleitung in zwei Strophen", 88},
    };
    for (const auto& c : cases) {
        RecogDoc doc;
        // High pitches put the notes above the staff, in the space the tempo mark would otherwise
        // take.
        fillHandDoc(doc, std::vector<CMusicChord>(4, quarter(c.pitch)), rational(1, 1));
        RecogExportSettings settings;
        settings.title = c.title;
        RecogExport engine;
        engine.setSettings(settings);
        const StaffCoreDoc* score = engine.updateExportDoc(&doc);
        ASSERT_TRUE(score);
        // Engraving page 0 gives the real positions of the items, not just the score data.
        const EngravedPage page = StaffCoreEngraver(*score).engravePage(0);
        QRectF title;
        QRectF tempo;
        QVector<QRectF> notes;
        for (const EngravedItem& item : page.items) {
            // The tempo mark is the metronome quarter glyph plus its " = " text, joined into one
            // rectangle.
            if (item.kind == EngravedItem::textItem && item.textData == c.title)
                title = inkRect(item);
            else if ((item.kind == EngravedItem::glyphItem && item.glyph == StaffCoreGlyphs::metNoteQuarterUp)
                     || (item.kind == EngravedItem::textItem && item.textData.startsWith(" = ")))
                tempo |= inkRect(item);
        }
        for (const EngravedChord& chord : page.chords)
            notes += chord.rect;
        ASSERT_FALSE(title.isEmpty()) << c.what;
        ASSERT_FALSE(tempo.isEmpty()) << c.what;
        ASSERT_FALSE(notes.isEmpty()) << c.what;
        EXPECT_FALSE(title.intersects(tempo)) << c.what;
        for (const QRectF& chord : notes)
            EXPECT_FALSE(chord.intersects(tempo)) << c.what;
    }
}

TEST_F(RecogExportBuild, ScoreIsKeptUntilContentOrLayoutSettingsChangeAndClosedWithTheEngine)
{
    RecogDoc doc;
    fillHandDoc(doc, {quarter(60), quarter(64)}, rational(1, 2));
    int closed = 0;
    StaffCoreDoc* last = nullptr;
    auto engine = std::make_unique<RecogExport>();
    // A closed score's address may come back for a new one; a new score is one other than the last.
    auto update = [&] {
        StaffCoreDoc* score = engine->updateExportDoc(&doc);
        if (score != last)
            QObject::connect(score, &QObject::destroyed, [&closed] { ++closed; });
        last = score;
        return score;
    };
    StaffCoreDoc* first = update();
    EXPECT_EQ(update(), first);
    RecogExportSettings settings = engine->settings();
    // File name and format do not enter the built score, so no rebuild is needed and the same
    // score comes back.
    settings.fileName = "/tmp/anders";
    settings.format = RecogExportSettings::FormatPdf;
    engine->setSettings(settings);
    EXPECT_FALSE(engine->needsUpdate());
    EXPECT_EQ(update(), first);

    // Bars per system change the layout, so the score must be built again.
    settings.barsPerSystem = 2;
    engine->setSettings(settings);
    EXPECT_TRUE(engine->needsUpdate());
    StaffCoreDoc* second = update();
    EXPECT_NE(second, first);

    // The score built before stays alive while a preview may still show it.
    EXPECT_EQ(engine->createdDocs(), QVector<StaffCoreDoc*>({first, second}));
    EXPECT_EQ(closed, 0);

    // A forgotten score stays until the next build has replaced it; the one before goes then.
    engine->invalidateExportDoc();
    // Invalidating drops the current score but keeps every created one open.
    EXPECT_EQ(engine->currExportDoc(), nullptr);
    EXPECT_EQ(engine->createdDocs(), QVector<StaffCoreDoc*>({first, second}));
    StaffCoreDoc* third = update();
    EXPECT_NE(third, second);
    EXPECT_EQ(engine->createdDocs(), QVector<StaffCoreDoc*>({second, third}));
    // Building the third score closes the first, so the list holds the latest two.
    EXPECT_EQ(closed, 1);
    // However many rebuilds follow, two scores at most are open.
    for (int i = 0; i < 20; ++i) {
        engine->invalidateExportDoc();
        update();
    }
    EXPECT_EQ(engine->createdDocs().size(), 2);
    // Each of the 20 rebuilds closes one more score, 1 + 20 = 21; destroying the engine then
    // closes the last two, 23.
    EXPECT_EQ(closed, 21);
    engine.reset();
    EXPECT_EQ(closed, 23);
}

// The whole road: a document recognised from a short synthetic recording, built and saved.
class RecogExportRoad : public ExportAppTest
{
protected:
    // Loads one shared document from a synthetic recording; a failed load is recorded rather than
    // asserted, so each test fails in SetUp with the load's message.
    static void SetUpTestSuite()
    {
        ExportAppTest::SetUpTestSuite();
        dir = new QTemporaryDir;
        synthRecording::writeRecording(dir->filePath("song.wav"));
        doc = new RecogDoc;
        QString error;
        createdOk = doc->load(dir->filePath("song.wav"), error);
        createError = error;
    }
    static void TearDownTestSuite()
    {
        delete doc;
        delete dir;
        ExportAppTest::TearDownTestSuite();
    }
    // Each test gets a new engine using the document's export settings and a score already built.
    void SetUp() override
    {
        ASSERT_TRUE(createdOk) << qPrintable(createError);
        engine = std::make_unique<RecogExport>();
        engine->setSettings(doc->exportSettings);
        score = engine->updateExportDoc(doc);
        ASSERT_TRUE(score);
    }

    // Exports the current score in a format to a file name without extension.
    bool save(int format, const QString& fileName, QString& err)
    {
        // Only format and file name change, which leaves the score current, so the save is not
        // refused as stale.
        RecogExportSettings settings = engine->settings();
        settings.format = format;
        settings.fileName = fileName;
        engine->setSettings(settings);
        return engine->saveExportDoc(nullptr, err);
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline RecogDoc* doc = nullptr;
    static inline bool createdOk = false;
    static inline QString createError;
    std::unique_ptr<RecogExport> engine;
    StaffCoreDoc* score = nullptr;
};

TEST_F(RecogExportRoad, ScoreHoldsTheRecognisedMusicOfEveryVoice)
{
    const VoiceTable& voices = doc->voiceTable;
    const ScoreTable& table = doc->scoreTable;
    ASSERT_GT(table.maxChordEnd, rational(0, 1));
    EXPECT_EQ(score->numStaves(), voices.staffCount);
    int notes = 0;
    for (int v = 0; v < voices.voiceCount; ++v) {
        int staff = 0;
        int inStaff = 0;
        voices.getStaffFromVoice(v, staff, inStaff);
        const QVector<ScoreEvent>& events = score->voiceEvents(staff, inStaff);
        // The chords up to the end of the music, each at its start time.
        const std::vector<rational>& chordStarts = table.chordStarts[size_t(v)];
        int count = 0;
        // Counts the chords that start before the end of the music; the rests after it are not
        // exported.
        while (count < int(table.voiceChords[size_t(v)].size()) && chordStarts[size_t(count)] < table.maxChordEnd)
            ++count;
        ASSERT_EQ(events.size(), count) << v;
        for (int i = 0; i < count; ++i) {
            // A chord start in whole notes times 1536 ticks, rounded.
            EXPECT_EQ(events[i].start, qRound(chordStarts[size_t(i)].getD() * 1536)) << v << " " << i;
            notes += events[i].chord.notes.size();
        }
    }
    EXPECT_GT(notes, 0);
    // One final bar line and a single tempo mark, within the clamp range of 10 to 720.
    EXPECT_EQ(score->data().barlines.size(), 1);
    ASSERT_EQ(score->data().tempos.size(), 1);
    EXPECT_GE(score->tempoAt(0), 10);
    EXPECT_LE(score->tempoAt(0), 720);
    EXPECT_TRUE(textObj(*score, doc->exportSettings.title));
}

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(RecogExportRoad, ScoreFileOpensAgainWithTheSameMusic)
{
    QString err;
    // The format's extension is appended to the name given, so "out" is written as out.mrvx.
    ASSERT_TRUE(save(RecogExportSettings::FormatScore, dir->filePath("out"), err)) << qPrintable(err);
    StaffCore lib;
    StaffCoreDoc* reopened = lib.openDoc(dir->filePath("out.mrvx"), ".mrvx");
    ASSERT_TRUE(reopened) << qPrintable(lib.lastError());
    EXPECT_EQ(reopened->numStaves(), score->numStaves());
    EXPECT_EQ(reopened->numSystems(), score->numSystems());
    // Compares the event count of each voice, not the events themselves.
    for (int v = 0; v < score->data().voices.size(); ++v)
        EXPECT_EQ(reopened->data().voices[v].size(), score->data().voices[v].size()) << v;
    EXPECT_EQ(reopened->data().barlines.keys(), score->data().barlines.keys());
    EXPECT_TRUE(textObj(*reopened, doc->exportSettings.title));
}

TEST_F(RecogExportRoad, MusicXmlIsValid)
{
    QString err;
    ASSERT_TRUE(save(RecogExportSettings::FormatMusicXml, dir->filePath("out"), err)) << qPrintable(err);
    const QString file = dir->filePath("out.musicxml");
    EXPECT_TRUE(contents(file).contains("<note"));
    // Without a schema the file is still written and checked for notes, and the test is skipped
    // before validation.
    if (!musicXmlSchema::schemaFound())
        GTEST_SKIP() << "MusicXML schema not found in " << qPrintable(musicXmlSchema::schemaDir())
                     << " (set MRV_MUSICXML_SCHEMA_DIR): written, not validated";
    EXPECT_EQ(musicXmlSchema::schemaErrors(file), QString());
}

TEST_F(RecogExportRoad, PdfHasEveryPageOfTheScore)
{
    QString err;
    ASSERT_TRUE(save(RecogExportSettings::FormatPdf, dir->filePath("out"), err)) << qPrintable(err);
    const QByteArray pdf = contents(dir->filePath("out.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF-1."));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // Counts page objects; the negative lookahead excludes the /Pages tree node, whose type name
    // shares the prefix.
    const int pages = QString::fromLatin1(pdf.constData(), pdf.size()).count(QRegularExpression("/Type\\s*/Page(?!s)"));
    EXPECT_EQ(pages, StaffCoreEngraver(*score).numPages());
    EXPECT_GE(pages, 1);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir->path()).entryList({"out.pdf*"}, QDir::Files), QStringList({"out.pdf"}));
}

TEST_F(RecogExportRoad, RefusedOrFailedSavesReportAndKeepTheOldFile)
{
    // A name whose file can exist but leaves no room for a temporary name beside it: writing
    // fails even for a user who may write anywhere, after the old file was found in place.
    const QString longName = dir->filePath(QString(246, QChar('x')));
    const struct {
        const char* what;
        int format;
        QString fileName;
        bool staleFirst;
        const char* message;
    } cases[] = {
        {"stale score before any file check", RecogExportSettings::FormatPdf, "", true, "nicht auf dem neuesten Stand"},
        {"no file name, PDF", RecogExportSettings::FormatPdf, "", false, "Keine Datei angegeben"},
        {"no directory", RecogExportSettings::FormatScore, "lied", false, "Pfadangabe"},
        {"missing folder, named", RecogExportSettings::FormatMusicXml, dir->filePath("fehlt/lied"), false,
         "fehlt\" existiert nicht"},
        {"score file not writable", RecogExportSettings::FormatScore, longName, false, "xxx"},
        {"MusicXML not writable", RecogExportSettings::FormatMusicXml, longName, false, "xxx"},
        {"PDF not writable", RecogExportSettings::FormatPdf, longName, false, "xxx"},
    };
    for (const auto& c : cases) {
        const QString target = c.fileName + RecogExportSettings::fileExtForFormat(c.format);
        // An old file is written only where one can exist: an absolute path in an existing folder,
        // which holds only for the long-name cases.
        const bool withOldFile = QFileInfo(target).isAbsolute() && QFileInfo(target).dir().exists();
        if (withOldFile) {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly)) << c.what << " " << qPrintable(old.errorString());
            old.write("old");
        }
        if (c.staleFirst) {
            RecogExportSettings settings = engine->settings();
            // Changing the title makes the score stale without rebuilding it.
            settings.title += " neu";
            engine->setSettings(settings);
        }
        QString err;
        EXPECT_FALSE(save(c.format, c.fileName, err)) << c.what;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.message))) << c.what << ": " << qPrintable(err);
        if (withOldFile) {
            EXPECT_EQ(contents(target), QByteArray("old")) << c.what;
        } else if (QFileInfo(target).isAbsolute()) {
            // An absolute path in a missing folder must not bring a file into being.
            EXPECT_FALSE(QFileInfo::exists(target)) << c.what;
        }
        // Rebuilt after the stale case, so the later cases reach the file checks.
        if (c.staleFirst)
            score = engine->updateExportDoc(doc);
    }
    // Only the three old files of the long-name cases remain, and no temporary file is left beside
    // them.
    EXPECT_EQ(QDir(dir->path()).entryList({"x*"}, QDir::Files).size(), 3);
}

namespace {

// A score editor of our own under the editor's program name, registered in the tests' settings.
struct FakeScoreEditor {
    // A server under the client's program name, reporting "8" as its version, with the handler
    // below answering every command.
    MrvHelper::MrvIPCServer server{MrvHelper::MrvIPCMorvaneClient::kPrgName, QStringLiteral("8")};
    int openResult = 0;
    QList<MrvHelper::MrvIPCCommand> seen;
    bool fileWasAScore = false;
    QFile::Permissions folderPermissions;

    FakeScoreEditor()
    {
        // Records each command and answers 0; command 0 gets a fixed result list, and command 17,
        // whose arguments are a file path and a title, opens the file as a score and notes its
        // folder's permissions while the file still exists, answering with openResult.
        QObject::connect(&server, &MrvHelper::MrvIPCServer::si_execCommand, [this](MrvHelper::MrvIPCCommand& cmd) {
            seen << cmd;
            cmd.result = 0;
            if (cmd.command == 0) {
                cmd.results = {18};
            } else if (cmd.command == 17) {
                StaffCore lib;
                fileWasAScore = lib.openDoc(cmd.args.value(0).toString(), ".mrvx") != nullptr;
                folderPermissions = QFileInfo(QFileInfo(cmd.args.value(0).toString()).path()).permissions();
                cmd.result = openResult;
            }
        });
    }

    QString openedFile() const
    {
        for (const MrvHelper::MrvIPCCommand& cmd : seen)
            if (cmd.command == 17)
                return cmd.args.value(0).toString();
        return QString();
    }
    QString openedTitle() const
    {
        for (const MrvHelper::MrvIPCCommand& cmd : seen)
            if (cmd.command == 17)
                return cmd.args.value(1).toString();
        return QString();
    }
};

} // namespace

TEST_F(RecogExportRoad, HandOverNeedsAnUpToDateScoreAndAnInstalledEditor)
{
    QString err;
    RecogExportSettings settings = engine->settings();
    settings.barNumbers = !settings.barNumbers;
    engine->setSettings(settings);
    // A score made stale by a settings change is refused before any editor is looked for.
    EXPECT_FALSE(engine->sendToMorvane(err));
    EXPECT_TRUE(err.contains("nicht auf dem neuesten Stand")) << qPrintable(err);

    engine->updateExportDoc(doc);
    err.clear();
    EXPECT_FALSE(engine->sendToMorvane(err));
    // After a rebuild the send fails next, because no editor is registered in the tests' settings
    // folder.
    EXPECT_EQ(err, "Fehler: Es ist kein morvane installiert (benötigt wird Version 8 oder höher).");
}

TEST_F(RecogExportRoad, HandOverSendsATemporaryScoreFileAndRemovesIt)
{
    const struct {
        const char* what;
        QString title;
        int editorResult;
        bool ok;
        QString sentTitle;
    } cases[] = {
        {"accepted", "Lied", 0, true, "Lied"},
        {"untitled", "", 0, true, "notara-Import"},
        {"refused by the editor", "Lied", 3, false, "Lied"},
    };
    for (const auto& c : cases) {
        // A new fake editor for each case, so that seen holds only this case's commands.
        FakeScoreEditor editor;
        editor.openResult = c.editorResult;
        ASSERT_TRUE(editor.server.start()) << qPrintable(editor.server.lastError());
        RecogExportSettings settings = engine->settings();
        settings.title = c.title;
        engine->setSettings(settings);
        // Rebuilt after the title change, since a stale score would be refused.
        engine->updateExportDoc(doc);
        bool ok = false;
        QString err;
        ipcTest::runBlockingClient([&] { ok = engine->sendToMorvane(err); });
        EXPECT_EQ(ok, c.ok) << c.what << ": " << qPrintable(err);
        EXPECT_EQ(editor.openedTitle(), c.sentTitle) << c.what;
        EXPECT_TRUE(editor.fileWasAScore) << c.what;
        EXPECT_TRUE(editor.openedFile().endsWith(".mrvx")) << c.what;
        // The temporary file is removed after the hand-over, whether the editor accepted it or
        // refused it.
        EXPECT_FALSE(QFileInfo::exists(editor.openedFile())) << c.what;
        // Written where no other user can reach, in a folder that goes with it.
        EXPECT_NE(QFileInfo(editor.openedFile()).path(), QDir::tempPath()) << c.what;
        // The folder granted no rights to group or others while the file was in it.
        EXPECT_EQ(editor.folderPermissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions()) << c.what;
        // The folder made for the file is removed as well.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(editor.openedFile()).path())) << c.what;
        if (!c.ok) {
            // A refusal by the editor is reported as an unknown error.
            EXPECT_TRUE(err.contains("Unbekannter Fehler")) << c.what << ": " << qPrintable(err);
        }
    }
}
