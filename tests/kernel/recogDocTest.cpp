// The recognition document on its main road: created from a short synthetic recording,
// saved as a project, opened again with its audio found (or not) and damaged files refused.
#include "kernelTestApp.h"
#include "../staffcore/staffcoreTestTools.h"
#include "synthRecording.h"
#include "audioTestTools.h"

#include "CArchive.h"
#include "fileTools.h"
#include "kernel/DocManager.h"
#include "kernel/recogDoc/RecogDoc.h"
#include "kernel/recogDoc/RecogDocCom.h"
#include "kernel/recogDoc/RecogDocComQueryAudioFile.h"
#include "kernel/recogDoc/RecogEditor.h"
#include "kernel/recogDoc/RecogOpRecogExportSett.h"
#include "kernel/recogDoc/RecogSel.h"
#include "memoryFault.h"
#include "platform/staffcore/StaffCore.h"
#include "platform/staffcore/TPos.h"
#include "poolJob.h"
#include "score/VoiceValuesUserData.h"
#include "tests/fullDisk.h"
#include "wave/CAudioFileIO.h"
#include "wave/CToneCarpet.h"
#include "wave/CWaveFileIO.h"
#include "wave/CWavePool.h"
#include "wave/CWaveSpectrum.h"
#include "wave/QLame.h"
#include "wave/spectrumFromPool.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

using synthRecording::Rate;
using synthRecording::writeRecording;

// Sums the tone lists of all voices; the tests use it to require a handful of recognised tones
// without fixing their exact number.
int toneCount(const RecogDoc& doc)
{
    int n = 0;
    for (const QVector<ToneTableTone>& v : doc.toneTable.tones)
        n += v.size();
    return n;
}

// Answers the document's questions as a test tells it and records what was asked.
class Answerer {
public:
    // All three connections are direct, so every record is made and every answer written before
    // the document's emit returns to it.
    explicit Answerer(RecogDocCom& com)
    {
        QObject::connect(&com, &RecogDocCom::si_createFromAudioFile, [this](RecogContentInfo& info) {
            // The request is copied before any change, so a test sees what the document asked with
            // and not the answer.
            asked = info;
            // Clearing fromAudio is how a refusal is sent back; the document then fails its load
            // with the error CANCEL.
            if (refuseCreation)
                info.fromAudio = false;
        });
        QObject::connect(&com, &RecogDocCom::si_queryAudioFile, [this](RecogDocComQueryAudioFile& q) {
            // The copy is stored before the answer is written, so a recorded query keeps the text,
            // details and forcePossible as the document sent them.
            queries.append(q);
            q.answer = queryAnswer;
        });
        QObject::connect(&com, &RecogDocCom::si_selectAudioFile, [this](QString& path) {
            // The proposed path is recorded and then replaced by selection, so an empty selection
            // hands back an empty path.
            suggestions.append(path);
            path = selection;
        });
    }

    bool refuseCreation = false;
    // CANCEL is also the answer when nothing is connected; SetUp restores it before each test.
    QString queryAnswer = "CANCEL";
    QString selection;
    // Overwritten by every creation request and not cleared in SetUp, so it holds the most recent
    // request.
    RecogContentInfo asked;
    QVector<RecogDocComQueryAudioFile> queries;
    QStringList suggestions;
};

// Stands in for the GUI's view-state record: a type registered under the name projects accept.
struct TestViewState {
    QString text;
};
// The two stream operators let a QVariant of this type be written into a project and read back
// once they are registered below.
QDataStream& operator<<(QDataStream& s, const TestViewState& v) { return s << v.text; }
QDataStream& operator>>(QDataStream& s, TestViewState& v) { return s >> v.text; }

// Registration runs once per process through the static initializer: the type is registered under
// AbstractDoc::ViewStateTypeName, which is the name the project reader accepts, and its stream
// operators are registered under the same name.
int testViewStateType()
{
    static const int type = [] {
        const int id = qRegisterMetaType<TestViewState>(AbstractDoc::ViewStateTypeName);
        qRegisterMetaTypeStreamOperators<TestViewState>(AbstractDoc::ViewStateTypeName);
        return id;
    }();
    return type;
}

QVariant viewState(const QString& text)
{
    const TestViewState v{text};
    // This QVariant constructor copies the object, so the local v may end when the function
    // returns.
    return QVariant(testViewStateType(), &v);
}

QString viewStateText(const QVariant& v)
{
    // A variant of any other type, including an invalid one, gives an empty string.
    return v.userType() == testViewStateType() ? static_cast<const TestViewState*>(v.constData())->text : QString();
}

// The document as a project file, written as it stands (saving would re-derive the audio paths).
void writeProjectAsIs(const QString& path, RecogDoc& doc)
{
    // Truncate is needed because the same path is rewritten for each forged case.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QDataStream stream(&f);
    stream.setVersion(17);
    CArchive ar(&stream, true, true);
    // The magic number goes first; the loader checks it at offset 0, and replacing it gives the
    // unknown-format message tested below.
    serInt32O(ar, 0x30ABFD55);
    // The document is serialised directly instead of through save, so forged values and paths
    // reach the file unchanged.
    doc.serialize(ar);
    // A stream error would leave an incomplete file, and the test using it would then check a
    // different failure from the one intended.
    ASSERT_EQ(stream.status(), QDataStream::Ok);
}

bool sameContent(const RecogDoc& a, const RecogDoc& b)
{
    // Compares what recognition and editing produce, plus the audio checksum; file names, paths,
    // view state and user data are left out, so copies opened from other folders still count as
    // the same.
    return a.numSamples == b.numSamples && a.stdPitchFrq == b.stdPitchFrq && a.toneTable.tones == b.toneTable.tones &&
           a.beatTable.beatLines == b.beatTable.beatLines && a.voiceTable == b.voiceTable &&
           a.exportSettings == b.exportSettings && a.contentInfo.audioFileInfo.md5 == b.contentInfo.audioFileInfo.md5;
}

} // namespace

// One document is created for the whole suite: the recognition is the slow part.
class RecogDocRoad : public KernelAppTest {
protected:
    // Order matters: the recording must exist before load, and com with its Answerer before load,
    // because creation asks its question while load runs; results are only stored here, and SetUp
    // reports them in each test.
    static void SetUpTestSuite()
    {
        KernelAppTest::SetUpTestSuite();
        dir = new QTemporaryDir;
        // Written once for the suite; later tests copy it or write other recordings under other
        // names.
        writeRecording(audioPath());
        com = new RecogDocCom;
        answerer = new Answerer(*com);
        created = new RecogDoc;
        QString error;
        // The document created here is shared by all the tests and compared against with
        // sameContent.
        createdOk = created->load(audioPath(), error);
        createError = error;
        // The project is saved only after a successful creation; many tests copy or read this
        // file.
        if (createdOk)
            saveOk = created->save(projectPath(), error);
    }
    static void TearDownTestSuite()
    {
        // The document goes first, then the Answerer and its channel, and the folder last, since
        // removing it deletes every file the tests wrote.
        delete created;
        delete answerer;
        delete com;
        delete dir;
        KernelAppTest::TearDownTestSuite();
    }
    // Each test starts with empty records and the default answers, so a test that changes the
    // Answerer need not undo it.
    void SetUp() override
    {
        ASSERT_TRUE(createdOk) << qPrintable(createError);
        ASSERT_TRUE(saveOk);
        answerer->queries.clear();
        answerer->suggestions.clear();
        answerer->queryAnswer = "CANCEL";
        answerer->selection.clear();
        answerer->refuseCreation = false;
    }

    static QString audioPath() { return dir->filePath("song.wav"); }
    // The suite's project, saved from the created document; the view-state test opens copies of it
    // under two suffixes.
    static QString projectPath() { return dir->filePath("song.mrvnp"); }
    // A fresh folder inside the suite's folder.
    static QString makeDir(const QString& name)
    {
        // mkpath also creates the parent folders and succeeds if the folder already exists, so the
        // same name can be used again.
        QDir(dir->path()).mkpath(name);
        return dir->filePath(name);
    }
    static bool copy(const QString& from, const QString& to)
    {
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(to);
        return QFile::copy(from, to);
    }
    // A copy of the suite's project opened in manager: the document that is open before a
    // refused one; null when it could not be opened.
    static AbstractDoc* openProjectCopy(DocManager& manager)
    {
        const QString goodCopy = dir->filePath("open.mrvnp");
        // A copy under another name is opened, so closing it or failing loads cannot touch the
        // suite's project.
        return copy(projectPath(), goodCopy) ? manager.openDoc(goodCopy) : nullptr;
    }
    static QByteArray projectBytes()
    {
        QFile f(projectPath());
        // An unreadable file gives an empty array, which the size checks of the callers then
        // reject.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline RecogDocCom* com = nullptr;
    static inline Answerer* answerer = nullptr;
    static inline RecogDoc* created = nullptr;
    static inline bool createdOk = false;
    static inline bool saveOk = false;
    static inline QString createError;
};

// Reads the shared document created in SetUpTestSuite; nothing is loaded here.
TEST_F(RecogDocRoad, CreationFromAudioFillsEveryPart)
{
    const RecogDoc& doc = *created;
    // The creation dialog was asked with the whole file.
    EXPECT_TRUE(answerer->asked.fromAudio);
    EXPECT_EQ(answerer->asked.createInfo.firstSample, 0);
    // The recording is 2.6 s long, so the last sample index is one less than int(2.6 * Rate), the
    // audio's sample count.
    EXPECT_EQ(answerer->asked.createInfo.lastSample, int(2.6 * Rate) - 1);

    const AudioFileInfo& audio = doc.contentInfo.audioFileInfo;
    EXPECT_TRUE(doc.contentInfo.fromAudio);
    EXPECT_EQ(audio.fileName, "song.wav");
    EXPECT_EQ(audio.md5, md5FromFile(audioPath()));
    EXPECT_EQ(audio.numChannels, 1);
    EXPECT_EQ(audio.numSamples, int(2.6 * Rate));
    EXPECT_EQ(audio.sampleRate, Rate);

    EXPECT_EQ(doc.numChannels, 1);
    // numSamples counts the spectrum's frames, as the next line compares; it is not the audio
    // sample count, which is in audioFileInfo.
    EXPECT_EQ(doc.numSamples, doc.contentInfo.createInfo.numSamples);
    EXPECT_EQ(doc.spectra[0]->getNumSamples(), doc.numSamples);
    EXPECT_EQ(doc.contentInfo.createInfo.numFrqs, doc.spectra[0]->getNumFrqs());
    EXPECT_NEAR(doc.duration, 2.6, 0.1);
    // The standard pitch is estimated from the recording and must come within 2 Hz of 440 Hz.
    EXPECT_NEAR(doc.stdPitchFrq, 440.0, 2.0);
    EXPECT_EQ(doc.onsetValues.numSamples(), doc.numSamples);
    EXPECT_EQ(doc.beatTable.sampleCount, doc.numSamples);

    // The default voice set-up, and the first finishing has filled it.
    EXPECT_EQ(doc.voiceTable.templateIndex(), 3);
    // One tone list and one score chord list per voice.
    EXPECT_EQ(doc.toneTable.tones.size(), doc.voiceTable.voiceCount);
    EXPECT_EQ(int(doc.scoreTable.voiceChords.size()), doc.voiceTable.voiceCount);
    EXPECT_GE(toneCount(doc), 5);
    // The first finishing has ended by the time load returns, so no background run is left over.
    EXPECT_FALSE(doc.editor->isFinishing());

    EXPECT_EQ(doc.exportSettings.title, "song");
    // The export file name is a folder followed by the recording's base name, without the suffix.
    EXPECT_TRUE(doc.exportSettings.fileName.endsWith("/song"));
}

TEST_F(RecogDocRoad, RefusedCreationIsCancelAndLeavesTheDocumentEmpty)
{
    // Set before load: the creation question is answered with a refusal.
    answerer->refuseCreation = true;
    RecogDoc doc;
    QString error;
    EXPECT_FALSE(doc.load(audioPath(), error));
    // A refusal from the creation question is reported as CANCEL, the same value a cancelled audio
    // query gives.
    EXPECT_EQ(error, "CANCEL");
    EXPECT_FALSE(doc.contentInfo.fromAudio);
    // 10 is the count the tests expect in every document whose load was refused.
    EXPECT_EQ(doc.numSamples, 10);
}

// A recording too short for a single analysis frame (or one whose broken block size makes it
// so) is refused with a message that names the file; a section too short names the section.
// Other messages of the spectrum pass unchanged.
TEST_F(RecogDocRoad, TooLittleAudioIsRefusedNamingTheFile)
{
    // A separate file, so the suite's recording stays as it was.
    const QString shortPath = dir->filePath("kurz.wav");
    writeRecording(shortPath, 44100, 0, 0.05);
    RecogDoc doc;
    QString error;
    EXPECT_FALSE(doc.load(shortPath, error));
    EXPECT_EQ(error, QString("Fehler: Die Audio-Datei '%1' enthält zu wenig Ton für eine Analyse, oder ihre "
                             "Blockgröße ist beschädigt.")
                         .arg(shortPath));

    // A chosen section from sample 100 to 1000 makes nameTooShortAudio pick the section wording.
    RecogCreateInfo section;
    section.firstSample = 100;
    section.lastSample = 1000;
    const CWavePool pool(44100);
    // The error starts as the spectrum's own too-short message, the only message nameTooShortAudio
    // replaces.
    error = spectrumRangeTooShortMessage();
    RecogDoc::nameTooShortAudio(shortPath, section, pool, error);
    EXPECT_EQ(
        error,
        QString("Fehler: Der gewählte Ausschnitt der Audio-Datei '%1' ist zu kurz für eine Analyse.").arg(shortPath));
    // Any other message is left exactly as it was.
    error = "Fehler: Unzulässige Größe für FFT-Fenster.";
    RecogDoc::nameTooShortAudio(shortPath, section, pool, error);
    EXPECT_EQ(error, "Fehler: Unzulässige Größe für FFT-Fenster.");
}

TEST_F(RecogDocRoad, ProjectOpensWithTheSameContentAndViewState)
{
    // The view state and the user data of voice 1 are set only for the save and cleared right
    // after it, so the checks below can only find them by reading the file.
    created->setGuiData(viewState("view"));
    // The GUI's per-voice record is read without the GUI too.
    VoiceValuesUserData expanded;
    expanded.expanded = true;
    // Copied, not moved, into the vector's element: GCC misreads the inlined move (stringop-overflow).
    const QVariant expandedRecord = expanded.toVariant();
    created->voiceTable.values()[1].userData = expandedRecord;
    QString error;
    ASSERT_TRUE(created->save(projectPath(), error)) << qPrintable(error);
    created->setGuiData(QVariant());
    created->voiceTable.values()[1].userData.clear();

    // The same project bytes are opened under both suffixes, and both must load as projects.
    for (const QString suffix : {"mrvnp", "mrvsn"}) {
        const QString path = dir->filePath("again." + suffix);
        ASSERT_TRUE(copy(projectPath(), path));
        RecogDoc doc;
        ASSERT_TRUE(doc.load(path, error)) << qPrintable(error);
        EXPECT_TRUE(sameContent(doc, *created)) << qPrintable(suffix);
        EXPECT_EQ(viewStateText(doc.guiData()), "view");
        EXPECT_TRUE(VoiceValuesUserData::fromVariant(doc.voiceTable.values()[1].userData).expanded);
        // Voice 0 had no user data and gets none from the file.
        EXPECT_FALSE(doc.voiceTable.values()[0].userData.isValid());
        // The spectrum is computed again, the carpet only sized; no finishing runs.
        EXPECT_EQ(doc.spectra[0]->getNumSamples(), doc.numSamples);
        // The carpet is only sized, so the score chord lists must still match the created
        // document's in size.
        EXPECT_EQ(doc.scoreTable.voiceChords.size(), created->scoreTable.voiceChords.size());
        EXPECT_FALSE(doc.editor->isFinishing());
        EXPECT_TRUE(answerer->queries.isEmpty());
    }
}

// Older versions read an MP3 file with the encoder's and the decoder's delays in front; their
// projects count the samples from there and must open as they were made.
TEST_F(RecogDocRoad, Mp3ProjectsOfOlderVersionsOpenWithTheSamplesTheyWereMadeFrom)
{
    // searchPathes is global; it is saved here and set back at the end of the test.
    const QStringList savedPathes = MrvHelper::QLame::searchPathes;
    MrvHelper::QLame::searchPathes = MrvHelper::QLame::defaultSearchPathes();
    MrvHelper::QLame probe;
    // Without LAME the test is skipped, not failed.
    if (!probe.init())
        GTEST_SKIP() << "LAME not available";
    probe.close();

    CWavePool* read0 = nullptr;
    CWavePool* read1 = nullptr;
    QString error;
    ASSERT_TRUE(CAudioFileIO::createWavePoolFromAudioFile(audioPath(), false, read0, read1, error, nullptr));
    std::unique_ptr<CWavePool> source(read0);
    std::vector<short> samples;
    // Float samples are scaled to 16 bits and rounded half away from zero, e.g. 0.5 gives 16383.5,
    // stored as 16384.
    for (float v : source->getSamples())
        samples.push_back(short(std::lround(v * 32767)));
    const QString mp3 = makeDir("mp3") + "/song.mp3";
    ASSERT_TRUE(audiotest::encodeMp3(mp3, samples, nullptr, source->getRate()));

    // The project an older version made: its document from the samples as it read them.
    ASSERT_TRUE(CAudioFileIO::createWavePoolFromAudioFile(mp3, false, read0, read1, error, nullptr, true));
    std::unique_ptr<CWavePool> asReadBefore(read0);
    const QString copy = makeDir("before") + "/song.wav";
    // Written to WAV so a document can be created from exactly these samples.
    ASSERT_TRUE(CWaveFileIO::writeWavePoolToWavFile(asReadBefore.get(), nullptr, copy, true, error));
    RecogDoc before;
    ASSERT_TRUE(before.load(copy, error)) << qPrintable(error);
    // The project is then pointed at the MP3 with its checksum, so reopening finds and accepts the
    // MP3, while the tones come from the older reading.
    before.contentInfo.audioFileInfo.setFileNameAndPaths(mp3, QString());
    before.contentInfo.audioFileInfo.md5 = md5FromFile(mp3);
    const QString oldProject = dir->filePath("mp3/before.mrvnp");
    ASSERT_TRUE(before.save(oldProject, error)) << qPrintable(error);

    RecogDoc reopened;
    ASSERT_TRUE(reopened.load(oldProject, error)) << qPrintable(error);
    EXPECT_TRUE(answerer->queries.isEmpty());
    // The reopened project keeps the older reading's sample count instead of taking the MP3's
    // length as read now.
    EXPECT_EQ(reopened.contentInfo.audioFileInfo.numSamples, asReadBefore->getSize());
    EXPECT_EQ(reopened.numSamples, before.numSamples);
    EXPECT_EQ(reopened.toneTable.tones, before.toneTable.tones);

    // A project made now from the MP3 file has the recording's own length and opens as well.
    RecogDoc now;
    ASSERT_TRUE(now.load(mp3, error)) << qPrintable(error);
    // Loading the MP3 now gives the source recording's sample count.
    EXPECT_EQ(now.contentInfo.audioFileInfo.numSamples, source->getSize());
    const QString newProject = dir->filePath("mp3/now.mrvnp");
    ASSERT_TRUE(now.save(newProject, error)) << qPrintable(error);
    RecogDoc reopenedNow;
    ASSERT_TRUE(reopenedNow.load(newProject, error)) << qPrintable(error);
    EXPECT_EQ(reopenedNow.toneTable.tones, now.toneTable.tones);
    MrvHelper::QLame::searchPathes = savedPathes;
}

TEST_F(RecogDocRoad, AudioIsFoundBesideAlongTheRelativePathAndAtTheAbsolutePath)
{
    // Project and audio saved apart, then moved in different ways.
    const QString audioDir = makeDir("found/audio");
    const QString projectDir = makeDir("found/project");
    ASSERT_TRUE(copy(audioPath(), audioDir + "/song.wav"));
    RecogDoc source;
    QString error;
    ASSERT_TRUE(source.load(projectPath(), error)) << qPrintable(error);
    // No project path yet, so no relative path; save derives it.
    source.contentInfo.audioFileInfo.setFileNameAndPaths(audioDir + "/song.wav", QString());
    ASSERT_TRUE(source.save(projectDir + "/p.mrvnp", error)) << qPrintable(error);
    // From found/project to found/audio the relative path is ../audio.
    EXPECT_EQ(source.contentInfo.audioFileInfo.relDir, "../audio");

    struct Case {
        const char* name;
        std::function<QString()> arrange; // the project path to open
        QString expectedAudio;
    };
    const QString moved = makeDir("moved");
    // Each case moves the files in its own way and names where the audio must be found.
    const Case cases[] = {
        {"beside the project",
         [&] {
             makeDir("beside");
             copy(audioDir + "/song.wav", dir->filePath("beside/song.wav"));
             copy(projectDir + "/p.mrvnp", dir->filePath("beside/p.mrvnp"));
             return dir->filePath("beside/p.mrvnp");
         },
         dir->filePath("beside/song.wav")},
        {"along the relative path",
         [&] {
             makeDir("moved/audio");
             makeDir("moved/project");
             copy(audioDir + "/song.wav", moved + "/audio/song.wav");
             copy(projectDir + "/p.mrvnp", moved + "/project/p.mrvnp");
             return moved + "/project/p.mrvnp";
         },
         moved + "/audio/song.wav"},
        {"at the absolute path",
         [&] {
             makeDir("elsewhere/deeper");
             copy(projectDir + "/p.mrvnp", dir->filePath("elsewhere/deeper/p.mrvnp"));
             return dir->filePath("elsewhere/deeper/p.mrvnp");
         },
         audioDir + "/song.wav"},
    };
    // The cases run in order in the same suite folder, and each opens only the project its arrange
    // step returns.
    for (const Case& c : cases) {
        const QString project = c.arrange();
        RecogDoc doc;
        ASSERT_TRUE(doc.load(project, error)) << c.name << ": " << qPrintable(error);
        const AudioFileInfo& audio = doc.contentInfo.audioFileInfo;
        // Kind 2 is the stored absolute path and kind 1 the project's folder joined with the
        // relative path; both must point at the file found, e.g. beside/p.mrvnp with
        // beside/song.wav, so the paths are derived again from where the audio was found.
        EXPECT_EQ(audio.fileSearchPath(2, QString()), QDir::cleanPath(c.expectedAudio)) << c.name;
        EXPECT_EQ(audio.fileSearchPath(1, project), QDir::cleanPath(c.expectedAudio)) << c.name;
        EXPECT_TRUE(answerer->queries.isEmpty()) << c.name;
        // Finding the audio at a new place does not mark the project changed, unlike a file chosen
        // by hand.
        EXPECT_FALSE(doc.isModified()) << c.name;
    }
}

TEST_F(RecogDocRoad, MissingAudioIsAskedForAndCanBeChosenByHand)
{
    const QString lonely = makeDir("lonely");
    RecogDoc source;
    QString error;
    ASSERT_TRUE(source.load(projectPath(), error)) << qPrintable(error);
    // An audio path that exists nowhere, and no relative path.
    source.contentInfo.audioFileInfo.setFileNameAndPaths(dir->filePath("gone/song.wav"), QString());
    ASSERT_TRUE(source.save(lonely + "/p.mrvnp", error));

    RecogDoc cancelled;
    // With the default CANCEL answer the load fails with CANCEL after asking exactly once.
    EXPECT_FALSE(cancelled.load(lonely + "/p.mrvnp", error));
    EXPECT_EQ(error, "CANCEL");
    ASSERT_EQ(answerer->queries.size(), 1);
    const RecogDocComQueryAudioFile& q = answerer->queries[0];
    EXPECT_TRUE(q.text.contains("<b>song.wav</b>"));
    // The details list three places, as <li> entries, and one of them shows the relative path.
    EXPECT_EQ(q.details.count("<li>"), 3);
    EXPECT_TRUE(q.details.contains("../gone"));
    // There is no file at all, so forcing is not offered.
    EXPECT_FALSE(q.forcePossible);
    EXPECT_EQ(cancelled.numSamples, 10);

    answerer->queries.clear();
    answerer->queryAnswer = "SELECT";
    answerer->selection = audioPath();
    RecogDoc chosen;
    ASSERT_TRUE(chosen.load(lonely + "/p.mrvnp", error)) << qPrintable(error);
    // The file choice is offered the stored absolute path, cleaned, as its suggestion.
    EXPECT_EQ(answerer->suggestions, QStringList{QDir::cleanPath(dir->filePath("gone/song.wav"))});
    EXPECT_EQ(chosen.contentInfo.audioFileInfo.fileSearchPath(2, QString()), audioPath());
    // The chosen file is the suite's recording, so the content equals the created document's.
    EXPECT_TRUE(sameContent(chosen, *created));
    // The choice is kept only by a save, so the project counts as changed, even after an edit
    // and its undo; saving records the chosen file and the next opening asks nothing.
    EXPECT_TRUE(chosen.isModified());
    RecogSel sel;
    RecogExportSettings retitled = chosen.exportSettings;
    retitled.title = "Anders";
    // One edit, then setUndoRedoIndex(0) takes the editor back to the state before it.
    chosen.editor->execOp(new RecogOpRecogExportSett(&chosen, sel, retitled), "Titel", sel);
    chosen.editor->setUndoRedoIndex(0, sel);
    EXPECT_TRUE(chosen.isModified());
    QPointer<DocManager> owner;
    // A DocManager needs the QPointer it fills; saving through it clears the modified flag.
    DocManager manager(owner);
    ASSERT_TRUE(manager.saveDoc(&chosen, lonely + "/p.mrvnp")) << qPrintable(manager.lastError());
    EXPECT_FALSE(chosen.isModified());
    answerer->queries.clear();
    RecogDoc reopened;
    ASSERT_TRUE(reopened.load(lonely + "/p.mrvnp", error)) << qPrintable(error);
    EXPECT_TRUE(answerer->queries.isEmpty());
    EXPECT_FALSE(reopened.isModified());
}

TEST_F(RecogDocRoad, ChangedAudioIsReportedAndUsedOnlyWhenForcedAndCompatible)
{
    const QString place = makeDir("changed");
    ASSERT_TRUE(copy(projectPath(), place + "/song.mrvnp"));
    QString error;

    struct Case {
        const char* name;
        int rate;
        const char* answer;
        bool forcePossible;
        bool loads;
    };
    // A changed recording is always queried; forcing works only when the format still fits, shown
    // here by a changed sample rate.
    const Case cases[] = {
        {"same format, cancelled", Rate, "CANCEL", true, false},
        {"same format, forced", Rate, "FORCE", true, true},
        {"other rate, forced anyway", 16000, "FORCE", false, false},
    };
    for (const Case& c : cases) {
        // A different recording is written over the audio in each round, so its checksum no longer
        // matches the project's; only the first two keep the rate.
        writeRecording(place + "/song.wav", c.rate, 0.3);
        answerer->queries.clear();
        answerer->queryAnswer = c.answer;
        answerer->selection.clear(); // choosing another file is cancelled
        RecogDoc doc;
        const bool loaded = doc.load(place + "/song.mrvnp", error);
        EXPECT_EQ(loaded, c.loads) << c.name << ": " << qPrintable(error);
        ASSERT_EQ(answerer->queries.size(), 1) << c.name;
        const RecogDocComQueryAudioFile& q = answerer->queries[0];
        EXPECT_TRUE(q.text.contains("Abweichungen")) << c.name;
        EXPECT_TRUE(q.details.contains("Prüfsumme")) << c.name;
        // The sample-rate line appears only when the rate differs.
        EXPECT_EQ(q.details.contains("Sample-Rate"), c.rate != Rate) << c.name;
        // A changed rate makes forcing impossible, so even a FORCE answer leaves the load failed.
        EXPECT_EQ(q.forcePossible, c.forcePossible) << c.name;
        if (loaded) {
            // The forced file is now the project's audio: the next save records it.
            EXPECT_EQ(doc.contentInfo.audioFileInfo.md5, md5FromFile(place + "/song.wav"));
            // The tones come from the project, not from the changed audio.
            EXPECT_EQ(doc.toneTable.tones, created->toneTable.tones);
            EXPECT_TRUE(doc.isModified()) << c.name;
        } else {
            EXPECT_EQ(error, "CANCEL") << c.name;
            EXPECT_EQ(doc.numSamples, 10) << c.name;
        }
    }
}

TEST_F(RecogDocRoad, DamagedProjectFilesAreRefusedWithAMessage)
{
    const QByteArray good = projectBytes();
    ASSERT_GT(good.size(), 100);
    // Writes value little-endian into the four bytes at offset, e.g. 2 at offset 4 gives 02 00 00
    // 00 in bytes 4 to 7; the other bytes stay as in the good file.
    auto withInt = [&good](int offset, qint32 value) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i)
            b[offset + i] = char((value >> (8 * i)) & 0xFF);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // The first two cases change the magic number, the next three the version fields at offsets 4,
    // 8 and 13, and the rest cut the file short.
    const Case cases[] = {
        {"empty", QByteArray(), "Unbekanntes Dateiformat"},
        {"other magic", withInt(0, 0x12345678), "Unbekanntes Dateiformat"},
        {"newer document", withInt(4, 2), "neueren Programmversion"},
        {"newer content description", withInt(8, 2), "neueren Programmversion"},
        {"newer audio description", withInt(13, 2), "neueren Programmversion"},
        {"cut after the magic", good.left(4), "beschädigt"},
        {"cut in the middle", good.left(good.size() / 2), "beschädigt"},
        {"last byte missing", good.left(good.size() - 1), "beschädigt"},
    };
    for (const Case& c : cases) {
        const QString path = dir->filePath("damaged.mrvnp");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        RecogDoc doc;
        QString error;
        EXPECT_FALSE(doc.load(path, error)) << c.name;
        EXPECT_TRUE(error.contains(c.message)) << c.name << ": " << qPrintable(error);
        // Every message names the file that was refused.
        EXPECT_TRUE(error.contains(path)) << c.name;
        EXPECT_EQ(doc.numSamples, 10) << c.name;
        EXPECT_FALSE(doc.contentInfo.fromAudio) << c.name;
    }
    // No damaged file got as far as asking for its audio.
    EXPECT_TRUE(answerer->queries.isEmpty());
}

TEST_F(RecogDocRoad, ForgedProjectValuesAreRefusedBeforeTheyAreUsed)
{
    // Files that are complete but describe a document the program cannot have made.
    struct Case {
        const char* name;
        std::function<void(RecogDoc&)> forge;
    };
    // Each case changes one value the program computes itself, so the loader must compare it with
    // the others before using it.
    const Case cases[] = {
        {"spectrum count", [](RecogDoc& d) { d.contentInfo.createInfo.numSamples += 1; d.numSamples += 1; }},
        {"frequency lines", [](RecogDoc& d) { d.contentInfo.createInfo.numFrqs += 1; }},
        {"huge window", [](RecogDoc& d) { d.contentInfo.createInfo.windowTime = 1e6; }},
        {"two analysis channels",
         [](RecogDoc& d) {
             d.numChannels = 2;
             d.contentInfo.createInfo.numChannels = 2;
         }},
        {"range past the audio", [](RecogDoc& d) { d.contentInfo.createInfo.lastSample = 1 << 30; }},
        {"voices without tone lists", [](RecogDoc& d) { d.toneTable.tones.append(QVector<ToneTableTone>()); }},
        {"tone past the end",
         [](RecogDoc& d) {
             d.toneTable.tones[0].append(ToneTableTone());
             d.toneTable.tones[0].last().endSample = d.numSamples + 5;
         }},
        {"tone far in the future",
         [](RecogDoc& d) {
             d.toneTable.tones[0].append(ToneTableTone());
             d.toneTable.tones[0].last().rhythmEnd = rational(1000000, 1);
         }},
    };
    for (const Case& c : cases) {
        RecogDoc forged;
        QString error;
        ASSERT_TRUE(forged.load(projectPath(), error)) << qPrintable(error);
        c.forge(forged);
        const QString path = dir->filePath("forged.mrvnp");
        // Saved with saveNativeFile, not save, and the failure is expected only when it is loaded
        // back.
        ASSERT_TRUE(forged.saveNativeFile(path, error)) << c.name;
        RecogDoc doc;
        EXPECT_FALSE(doc.load(path, error)) << c.name;
        EXPECT_TRUE(error.contains("beschädigt")) << c.name << ": " << qPrintable(error);
        EXPECT_EQ(doc.numSamples, 10) << c.name;
    }
}

// Opened through a DocManager, so the test can check that a refused file leaves the document list
// and the current document unchanged.
TEST_F(RecogDocRoad, HostileProjectsAreRefusedAndTheOpenDocumentStaysAsItWas)
{
    QPointer<DocManager> owner;
    DocManager manager(owner);
    // A good document is opened first; each refused file must leave it the only open document and
    // the current one.
    AbstractDoc* open = openProjectCopy(manager);
    ASSERT_NE(open, nullptr) << qPrintable(manager.lastError());
    ASSERT_GE(created->voiceTable.voiceCount, 2);

    // Complete files whose parts disagree or hold what no project holds.
    struct Forged {
        const char* name;
        std::function<void(RecogDoc&)> forge;
    };
    // These files are written with writeProjectAsIs, so disagreeing counts and foreign types reach
    // the file as they are.
    const Forged forged[] = {
        {"fewer voice values than voices", [](RecogDoc& d) { d.voiceTable.values().removeLast(); }},
        {"more voice values than voices", [](RecogDoc& d) { d.voiceTable.values().append(VoiceValues()); }},
        {"image as view state", [](RecogDoc& d) { d.setGuiData(QImage(4, 4, QImage::Format_RGB32)); }},
        {"list as a voice's user data",
         [](RecogDoc& d) {
             // A valid QVariant of a type other than the voice record the program stores.
             const QVariant list = QStringList{"fremd"};
             d.voiceTable.values()[0].userData = list;
         }},
    };
    // Name and bytes of each file; all are collected first and then opened through the manager.
    QVector<std::pair<QString, QByteArray>> files;
    for (const Forged& f : forged) {
        RecogDoc doc;
        QString error;
        ASSERT_TRUE(doc.load(projectPath(), error)) << qPrintable(error);
        f.forge(doc);
        const QString path = dir->filePath("forged.mrvnp");
        writeProjectAsIs(path, doc);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        files.append({f.name, file.readAll()});
    }
    // Truncations in every field of the first records, then at fifty places through the file.
    const QByteArray good = projectBytes();
    // Cuts every 3 bytes up to 120, then in steps of a fiftieth of the file: a 5000-byte file is
    // cut at 4, 7, ..., 118, 121, then 221, 321 and on up to 4921.
    const int step = std::max(1, good.size() / 50);
    for (int cut = 4; cut < good.size(); cut += cut < 120 ? 3 : step)
        files.append({QString("cut at %1").arg(cut), good.left(cut)});

    const QString path = dir->filePath("hostile.mrvnp");
    for (const auto& [name, bytes] : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // Every kind of damage gives null and the same message.
        EXPECT_EQ(manager.openDoc(path), nullptr) << qPrintable(name);
        EXPECT_EQ(manager.lastError(),
                  QString("Fehler beim Öffnen von Datei '%1': Die Datei ist beschädigt oder unvollständig.").arg(path))
            << qPrintable(name);
        EXPECT_EQ(manager.docs(), QList<AbstractDoc*>{open}) << qPrintable(name);
        EXPECT_EQ(manager.currDoc(), open) << qPrintable(name);
    }
    // The open document is unchanged after all the refused files.
    EXPECT_TRUE(sameContent(*static_cast<RecogDoc*>(open), *created));
    EXPECT_TRUE(answerer->queries.isEmpty());
    manager.closeDoc(open);
}

// Memory running out while a recording is analysed, wherever it runs out: while its empty document
// is made (the tone caches), on the calling thread (the spectrum's frames), on a pool thread of the
// spectrum, in the carpet's parallel loop (a frame, or a tone profile it takes from the cache) or in
// the first finishing. The recording is refused with the message, the document open before stays as
// it was, and the program goes on.
TEST_F(RecogDocRoad, ARecordingTooLongForTheMemoryIsRefusedAndTheOpenDocumentStays)
{
    // A good document is opened first, and every refused recording must leave it open and current.
    QPointer<DocManager> owner;
    DocManager manager(owner);
    AbstractDoc* open = openProjectCopy(manager);
    ASSERT_NE(open, nullptr) << qPrintable(manager.lastError());
    for (const char* point :
         {"tone caches", "spectrum frames", "spectrum task", "carpet frame", "tone profile", "finishing tones"}) {
        // Arms the simulated memory failure at the named point; it is disarmed right after the
        // open, so the checks that follow can allocate.
        memoryFault::arm(point);
        EXPECT_EQ(manager.openDoc(audioPath()), nullptr) << point;
        memoryFault::arm(nullptr);
        // The message depends only on the recording's path.
        EXPECT_EQ(manager.lastError(), RecogDoc::outOfMemoryMessage(audioPath())) << point;
        EXPECT_EQ(manager.docs(), QList<AbstractDoc*>{open}) << point;
        EXPECT_EQ(manager.currDoc(), open) << point;
    }
    // After the loop, lastError still holds the out-of-memory message.
    EXPECT_TRUE(manager.lastError().contains("Nicht genügend Arbeitsspeicher"));
    EXPECT_TRUE(sameContent(*static_cast<RecogDoc*>(open), *created));
    manager.closeDoc(open);
}

// No pool thread can be created all through the analysis (the spectrum's areas, the carpet's and
// the onsets' loops, the finishing): every step does its work in the calling thread, and the
// document is the one made with threads.
TEST_F(RecogDocRoad, ARecordingOpensWhenNoPoolThreadCanBeStarted)
{
    QPointer<DocManager> owner;
    DocManager manager(owner);
    // The failures are set before the open, high enough to cover the whole analysis, and reset to
    // 0 before any check.
    PoolJob::loseStarts(1 << 20);
    AbstractDoc* doc = manager.openDoc(audioPath());
    PoolJob::loseStarts(0);
    ASSERT_NE(doc, nullptr) << qPrintable(manager.lastError());
    // The document made without pool threads is the same as the one made with them.
    EXPECT_TRUE(sameContent(*static_cast<RecogDoc*>(doc), *created));
    manager.closeDoc(doc);
}

// Memory running out in the background finishing of an open document: the tones stay as they
// were, nothing is reported as changed, and the message says why.
TEST_F(RecogDocRoad, FinishingThatRunsOutOfMemoryKeepsTheTones)
{
    // A fresh document from the project, so the shared document is not touched.
    RecogDoc doc;
    QString error;
    ASSERT_TRUE(doc.load(projectPath(), error)) << qPrintable(error);
    const auto before = doc.toneTable.tones;
    // The spies are set up before the run, so they catch the signals it emits.
    QSignalSpy failed(doc.editor.get(), &RecogEditor::si_finishingFailed);
    QSignalSpy changed(&doc, &AbstractDoc::si_changed);
    memoryFault::arm("finishing tones");
    // The run has ended by the time forceFinishing returns, as the next check shows.
    doc.editor->forceFinishing();
    memoryFault::arm(nullptr);
    EXPECT_FALSE(doc.editor->isFinishing());
    EXPECT_EQ(doc.toneTable.tones, before);
    // A failed run emits no si_changed.
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(failed[0][0].toString().contains("Arbeitsspeicher")) << qPrintable(failed[0][0].toString());

    // The next run works again.
    doc.toneTable.tones[0].clear();
    // The first voice was cleared, so equal tones show that this run rebuilt them.
    doc.editor->forceFinishing();
    EXPECT_EQ(doc.toneTable.tones, before);
}

TEST_F(RecogDocRoad, StoredAudioNamesAreLookedUpByTheirBareNameAndShownAsText)
{
    // The recording lies one folder above the received project and at an absolute path, where a
    // name with folders in it would reach it.
    const QString received = makeDir("received");
    ASSERT_TRUE(copy(audioPath(), dir->filePath("secret.wav")));
    struct Case {
        const char* name;
        QString storedName;
        QString absDir;
        bool besideTheProject;   // song.wav copied beside the project
        QString askedFor;        // the name in the question; empty when the file is found
    };
    // Only a stored name's bare file name is looked for beside the project, and absDir points at a
    // folder that does not exist; e.g. ../secret.wav is looked for as received/secret.wav and not
    // found, so the question names secret.wav.
    const Case cases[] = {
        {"up one folder", "../secret.wav", dir->filePath("nowhere"), false, "secret.wav"},
        {"absolute", dir->filePath("secret.wav"), dir->filePath("nowhere"), false, "secret.wav"},
        {"folders before a name that lies beside", "../../x/song.wav", dir->filePath("nowhere"), true, QString()},
        {"markup", "<img src='x.png'>.wav", "<i>nowhere</i>", false, "&lt;img src='x.png'&gt;.wav"},
        {"nothing but a folder", "..", dir->path(), false, QString()},
    };
    for (const Case& c : cases) {
        QFile::remove(received + "/song.wav");
        if (c.besideTheProject) {
            ASSERT_TRUE(copy(audioPath(), received + "/song.wav"));
        }
        RecogDoc source;
        QString error;
        ASSERT_TRUE(source.load(projectPath(), error)) << qPrintable(error);
        AudioFileInfo& audio = source.contentInfo.audioFileInfo;
        // The stored name and folder are set by hand, since setFileNameAndPaths would split a name
        // with folders in it.
        audio.fileName = c.storedName;
        audio.absDir = c.absDir;
        // With no relative path, only the bare name and absDir are left to search with.
        audio.relDir.clear();
        const QString project = received + "/p.mrvnp";
        writeProjectAsIs(project, source);

        answerer->queries.clear();
        RecogDoc doc;
        const bool loaded = doc.load(project, error);
        if (c.besideTheProject) {
            EXPECT_TRUE(loaded) << c.name << ": " << qPrintable(error);
            // The stored name is replaced by the bare name of the file found.
            EXPECT_EQ(doc.contentInfo.audioFileInfo.fileName, "song.wav") << c.name;
            EXPECT_TRUE(answerer->queries.isEmpty()) << c.name;
        } else if (c.askedFor.isEmpty()) {
            // A name that names no file at all cannot have been written by the program.
            EXPECT_FALSE(loaded) << c.name;
            // A stored name with no file name left in it, such as "..", is treated as a damaged
            // file.
            EXPECT_TRUE(error.contains("beschädigt")) << c.name << ": " << qPrintable(error);
        } else {
            EXPECT_FALSE(loaded) << c.name;
            EXPECT_EQ(error, "CANCEL") << c.name;
            ASSERT_EQ(answerer->queries.size(), 1) << c.name;
            const RecogDocComQueryAudioFile& q = answerer->queries[0];
            EXPECT_TRUE(q.text.contains("<b>" + c.askedFor + "</b>")) << c.name << ": " << qPrintable(q.text);
            // The folder's markup does not appear in the details, and the name's markup is escaped
            // in the question.
            EXPECT_EQ(q.details.contains("<i>"), false) << c.name;
        }
    }
}

TEST_F(RecogDocRoad, SavingIsRefusedWithoutTouchingAGoodFile)
{
    const QByteArray good = projectBytes();
    QString error;

    // A document that was never loaded cannot be saved; the research file test below gets the same
    // message.
    RecogDoc empty;
    EXPECT_FALSE(empty.save(projectPath(), error));
    EXPECT_EQ(error, "Es liegt eine spezielle (alte) Datei vor, die nicht gespeichert werden kann.");

    // A missing folder fails the save and creates nothing.
    EXPECT_FALSE(created->save(dir->filePath("no/such/folder/p.mrvnp"), error));
    EXPECT_TRUE(error.startsWith("Fehler beim Speichern von Datei")) << qPrintable(error);
    EXPECT_FALSE(QFile::exists(dir->filePath("no/such/folder/p.mrvnp")));

    // While a finishing runs, saving is refused; it is cancelled afterwards, so the shared
    // document can go on being used.
    created->editor->startFinishing();
    EXPECT_FALSE(created->save(projectPath(), error));
    EXPECT_EQ(error, "Erkennung läuft - Speichern nicht möglich");
    created->editor->cancelFinishing();

    // None of the refused saves changed the good project.
    EXPECT_EQ(projectBytes(), good);
}

TEST_F(RecogDocRoad, SavingToAFullDiskKeepsTheOldProject)
{
    // A separate small disk of 4 << 20 bytes, 4 MiB, which can be filled.
    FullDisk disk(4 << 20);
    REQUIRE_FULL_DISK(disk);
    const QString path = disk.filePath("song.mrvnp");
    ASSERT_TRUE(copy(projectPath(), path));
    const QByteArray good = projectBytes();
    ASSERT_GT(good.size(), 4096);
    auto bytesOnDisk = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // No room at all, and room for only part of the project.
    for (qint64 leaveFree : {qint64(0), qint64(good.size() / 2)}) {
        // First no room at all, then room for half the project.
        ASSERT_TRUE(disk.fill(leaveFree));
        QString error;
        EXPECT_FALSE(created->save(path, error)) << leaveFree;
        EXPECT_EQ(error, QString("Fehler beim Speichern von Datei '%1': No space left on device").arg(path));
        // A failed save keeps the old project byte for byte.
        EXPECT_EQ(bytesOnDisk(), good);
        // Nothing is left beside it, only the filler and the project.
        EXPECT_EQ(disk.entries(), (QStringList{"filler", "song.mrvnp"}));
        ASSERT_TRUE(disk.unfill());
    }
}

TEST_F(RecogDocRoad, FinishingReplacesOnlyTheTonesOfActiveVoices)
{
    RecogDoc doc;
    QString error;
    ASSERT_TRUE(doc.load(projectPath(), error)) << qPrintable(error);
    ASSERT_GE(doc.voiceTable.voiceCount, 2);
    const auto recognised = doc.toneTable.tones;
    ASSERT_FALSE(recognised[0].isEmpty());

    // A cancelled run changes nothing but the running flag.
    QSignalSpy running(doc.editor.get(), &RecogEditor::si_finishingChanged);
    QSignalSpy changed(&doc, &AbstractDoc::si_changed);
    doc.toneTable.tones[0].clear();
    // Cancelled at once, so the run writes nothing back.
    doc.editor->startFinishing();
    EXPECT_TRUE(doc.editor->isFinishing());
    doc.editor->cancelFinishing();
    EXPECT_FALSE(doc.editor->isFinishing());
    EXPECT_TRUE(doc.toneTable.tones[0].isEmpty());
    EXPECT_EQ(changed.count(), 0);
    // The running flag was announced twice: true at the start, false at the cancel.
    ASSERT_EQ(running.count(), 2);
    EXPECT_TRUE(running[0][0].toBool());
    EXPECT_FALSE(running[1][0].toBool());

    // A voice whose recognition is off keeps its (here: no) tones.
    doc.voiceTable.values()[1].recog.active = false;
    doc.toneTable.tones[1].clear();
    // Called after the tone list was changed by hand.
    doc.toneTable.updateSortsMaps(1, true, true);
    doc.editor->forceFinishing();
    EXPECT_FALSE(doc.editor->isFinishing());
    EXPECT_EQ(doc.toneTable.tones[0], recognised[0]);
    EXPECT_TRUE(doc.toneTable.tones[1].isEmpty());
    ASSERT_EQ(changed.count(), 1);
    // One change announced, with the value 0x30.
    EXPECT_EQ(changed[0][0].toInt(), 0x30);
}

TEST_F(RecogDocRoad, ResearchSpectrumFileGivesADocumentThatCannotBeSaved)
{
    // A precomputed analysis: header, the spectrum and the carpet of the created document.
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        CArchive ar(&stream, true, true);
        // The header: two 32-bit values, the standard pitch and two 32-bit booleans, followed by
        // the created document's spectrum and carpet.
        serInt32O(ar, 1);
        serInt32O(ar, 1);
        double stdPitch = created->stdPitchFrq;
        serDouble(ar, stdPitch);
        bool unused = false;
        serBool32(ar, unused);
        serBool32(ar, unused);
        ASSERT_TRUE(created->spectra[0]->serialize(ar, false));
        ASSERT_TRUE(created->toneCarpet->serialize(ar, nullptr));
    }
    const QString path = dir->filePath("research.fspec");
    // The complete file first, then only its first half.
    for (const QByteArray& content : {bytes, bytes.left(bytes.size() / 2)}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        RecogDoc doc;
        QString error;
        const bool complete = content.size() == bytes.size();
        // Load succeeds exactly when the file is complete.
        ASSERT_EQ(doc.load(path, error), complete) << qPrintable(error);
        if (!complete) {
            EXPECT_TRUE(error.contains("beschädigt")) << qPrintable(error);
            EXPECT_EQ(doc.numSamples, 10);
            continue;
        }
        EXPECT_EQ(doc.numSamples, created->numSamples);
        EXPECT_EQ(doc.stdPitchFrq, created->stdPitchFrq);
        EXPECT_FALSE(doc.contentInfo.fromAudio);
        // The title is the file's base name.
        EXPECT_EQ(doc.exportSettings.title, "research");
        EXPECT_GE(toneCount(doc), 5);
        // A document from a research file cannot be saved.
        EXPECT_FALSE(doc.save(dir->filePath("research.mrvnp"), error));
        EXPECT_EQ(error, "Es liegt eine spezielle (alte) Datei vor, die nicht gespeichert werden kann.");
    }
}

TEST(RecogDocPositions, PlayPositionsAreClampedAndSignalOnlyChanges)
{
    RecogDoc doc;
    doc.duration = 2.0;
    QSignalSpy spy(&doc, &RecogDoc::si_playCursorChanged);
    // Each entry gives an input and the value stored; duration 2 is the upper bound.
    const struct {
        double in, stored;
    } cases[] = {{1.5, 1.5}, {1.5, 1.5}, {-1, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}, {3, 2}};
    // The same value twice, a negative one, NaN (stored as 0) and 3, which is stored as 2.
    for (const auto& c : cases) {
        doc.setPlayCursor(c.in);
        EXPECT_EQ(doc.playCursor, c.stored) << c.in;
    }
    // 1.5, then 0, then 2: the repeated value and the second 0 emit nothing.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy[0][0].toDouble(), 1.5);
    // The signal carries a second value; for the first emission it is 0.
    EXPECT_EQ(spy[0][1].toDouble(), 0.0);
    EXPECT_EQ(spy[2][0].toDouble(), 2.0);

    doc.setPlayStart(5);
    // setPlayStart clamps the same way: 5 becomes 2.
    EXPECT_EQ(doc.playStart, 2.0);
}

TEST(RecogDocPositions, SampleIndexesOfTimes)
{
    RecogDoc doc;
    doc.numSamples = 100;
    doc.duration = 1.0;
    // 100 samples in 1 s, so one sample is 0.01 s; the index rounds to nearest: 0.004 gives 0.4,
    // so 0, and 0.005 gives 1; 0.999 and 1.0 round to 100, which is clamped to 99; times below 0
    // give 0.
    const struct {
        double seconds;
        int index;
    } cases[] = {{0.0, 0}, {0.004, 0}, {0.005, 1}, {0.5, 50}, {0.999, 99}, {1.0, 99}, {7.0, 99}, {-0.3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(doc.timeToSampleIndI(c.seconds), c.index) << c.seconds;
    // timeToSampleInd is the unrounded value, and sampleIndToTime is its inverse.
    EXPECT_DOUBLE_EQ(doc.timeToSampleInd(0.25), 25.0);
    EXPECT_DOUBLE_EQ(doc.sampleIndToTime(25.0), 0.25);
}

TEST(RecogDocAudioFileInfo, PathsRelativeToTheProject)
{
    // Each entry gives an audio path, a project path, the expected relative folder and the
    // expected kind-1 path.
    const struct {
        const char* audio;
        const char* project;
        const char* relDir;
        const char* kind1;
    } cases[] = {
        {"/music/a/song.wav", "/music/a/p.mrvnp", ".", "/music/a/song.wav"},
        {"/music/audio/song.wav", "/music/projects/p.mrvnp", "../audio", "/music/audio/song.wav"},
        {"/music/a/b/song.wav", "/music/a/p.mrvnp", "b", "/music/a/b/song.wav"},
        // No project yet: no relative path, and kind 1 falls back to the project's folder.
        {"/music/a/song.wav", "", "", "song.wav"},
    };
    for (const auto& c : cases) {
        AudioFileInfo info;
        info.setFileNameAndPaths(c.audio, c.project);
        EXPECT_EQ(info.fileName, "song.wav");
        EXPECT_EQ(info.absDir, QFileInfo(c.audio).path());
        // The relative folder leads from the project's folder to the audio's, e.g. /music/projects
        // to /music/audio gives ../audio.
        EXPECT_EQ(info.relDir, c.relDir) << c.audio << " " << c.project;
        EXPECT_EQ(info.fileSearchPath(1, c.project), c.kind1) << c.audio << " " << c.project;
        // Kind 2 is the stored absolute path, whatever the project.
        EXPECT_EQ(info.fileSearchPath(2, "/elsewhere/p.mrvnp"), c.audio);
        // Kind 0 is the bare name in the given project's folder.
        EXPECT_EQ(info.fileSearchPath(0, "/elsewhere/p.mrvnp"), "/elsewhere/song.wav");
    }
}

TEST(RecogDocPositions, ScorePositionsOfRhythmTimes)
{
    // One staff of eight quarters, one bar per system.
    StaffCore lib;
    StaffCoreDoc* score = lib.createEmptyDoc("doc");
    ScoreLayoutTemplateParams params;
    params.numSystems = 1;
    params.staffKeys = {0};
    params.staffVoices = {1};
    score->layout()->createEmptyTemplate(params, testLayoutXml({{"Klavier", "treble"}}));
    // Eight quarter notes in one staff; one bar per system gives two systems, so quarters 0 to 3
    // lie in system 0 and 4 to 7 in system 1.
    appendChords(*score, {{0, 0}}, {QVector<ScoreChord>(8, testNote(2, 35))});
    divideUniform(*score, 1);
    ASSERT_EQ(score->numSystems(), 2);

    RecogDoc doc;
    // The score table ends at 3/2, which caps the positions.
    doc.scoreTable.totalEnd = rational(3, 2);
    const struct {
        rational in;
        int system;
        rational out;
    } cases[] = {
        {rational(-1, 4), 0, rational(0, 1)},
        {rational(1, 4), 0, rational(1, 4)},
        {rational(5, 4), 1, rational(5, 4)},
        // Inside a quarter: the quarter's start.
        {rational(11, 8), 1, rational(5, 4)},
        // Beyond the score table's end: that end.
        {rational(7, 4), 1, rational(3, 2)},
    };
    for (const auto& c : cases) {
        // Converted to a position and back: -1/4 becomes 0, 11/8 falls back to the start of its
        // quarter, 5/4, and 7/4 is capped at 3/2.
        const TPos pos = doc.rhythmT2Tpos(score, c.in, 0, 0);
        EXPECT_EQ(pos.system, c.system) << c.in.getD();
        EXPECT_EQ(doc.tpos2RhythmT(score, pos), c.out) << c.in.getD();
    }
    // A score without systems has no valid position.
    EXPECT_EQ(doc.tpos2RhythmT(lib.createEmptyDoc("empty"), TPos(1, 0, 0, 2, 0, 0, 0)), rational(0, 1));
}
