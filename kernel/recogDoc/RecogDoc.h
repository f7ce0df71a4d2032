#pragma once

#include "kernel/AbstractDoc.h"
#include "kernel/recogDoc/RecogContentInfo.h"
#include "kernel/recogDoc/ScoreTable.h"
#include "kernel/recogDoc/ToneTable.h"
#include "rational.h"
#include "score/BeatTable.h"
#include "score/RecogExportSettings.h"
#include "score/VoiceTable.h"
#include "wave/OnsetValues.h"

#include <QMutex>

#include <memory>

class CArchive;
class CBackgrWorkProt;
class CToneCarpet;
class CWavePool;
class CWaveSpectrum;
class NeuroRecog;
class NeuroRecogForsch;
class RecogEdits;
class RecogEditor;
class StaffCoreDoc;
class ToneRecog;
struct MusicDatasetNote;
struct TPos;

// The recognition document of one recording: everything the program knows about it, from the
// spectrum to the tones per voice and the export settings. It is created empty and filled by
// one load path chosen by the suffix: creation from an audio file, a project file, or a
// precomputed research spectrum. Views, playback and the work surface read the members
// directly; after loading, every change goes through the editor.
//
// Two recursive mutexes guard what the finishing and the playback threads share with the GUI
// thread: beatTableMutex the beat table, toneTableMutex the tone table. Whoever needs both
// takes beatTableMutex first.
class RecogDoc : public AbstractDoc
{
    Q_OBJECT

public:
    // The empty document: two channels of ten spectrum samples, no audio.
    RecogDoc();
    ~RecogDoc() override;

    int docType() const override { return DocTypeRecog; }
    // By suffix: "mrvnp" and "mrvsn" are projects, "fspec" a research spectrum, every other
    // suffix an audio file. A failed load leaves the document empty.
    bool load(const QString& path, QString& error) override;
    // The message of a load refused because the recording does not fit into the memory.
    static QString outOfMemoryMessage(const QString& path);
    // Refused while the finishing runs and for a document not made from audio.
    bool save(const QString& path, QString& error) override;

    // Creation from an audio file: reading, the creation settings (asked through the
    // document-to-GUI channel), spectrum, carpet, tuning, key, onsets, beats, the default
    // voice set-up and the first finishing.
    bool createFromAudioFile(const QString& path, QString& error);
    // Reads an audio file into one or two pools (owned by the caller) and describes it;
    // withCoderDelay reads an MP3 file as older versions did (CMp3FileIO).
    static bool loadAudioFile(const QString& path, CWavePool*& pool0, CWavePool*& pool1, AudioFileInfo& info,
                              QString& error, bool withCoderDelay = false);
    // Replaces the first spectrum of the recording at audioPath. When not creating (rebuilding a
    // project) the counts must be the stored ones.
    bool calcSpec(CWavePool* pool0, CWavePool* pool1, RecogCreateInfo& createInfo, bool creating,
                  const QString& audioPath, QString& error, CBackgrWorkProt* prot);
    // The spectrum's refusal of a range too short for one frame, in the user's terms: which
    // recording (or which section of it) holds too little audio.
    static void nameTooShortAudio(const QString& audioPath, const RecogCreateInfo& createInfo, const CWavePool& pool,
                                  QString& error);
    bool calcCarpet(CBackgrWorkProt* prot);
    // Binds the recognisers to the spectra, carpet, pitch range and standard pitch.
    bool reInitRecog();

    bool saveNativeFile(const QString& path, QString& error);
    bool loadNativeFile(const QString& path, QString& error);
    // Finds the project's audio file again (asking the user where needed) and reads it.
    bool queryAudioFile(const QString& projectPath, CWavePool*& pool0, CWavePool*& pool1);
    // Reads the audio file of a project the way the project was made from it.
    static bool loadAudioFileAsStored(const QString& path, const AudioFileInfo& stored, CWavePool*& pool0,
                                      CWavePool*& pool1, AudioFileInfo& found, QString& error);
    bool loadFspecFile(const QString& path, QString& error);
    // A research document: the stored spectrum (".spec"), tone carpet (".carpet"), settings
    // (".ini", optional) and reference notes (".tones" or the data set's labels, optional) of
    // the name in its data folder. A name "MusicNet_<id>" is looked up in the data set, any
    // other in forschungDataDir(). The reference notes become the tones, one voice per
    // instrument; no beat tracking or finishing runs. A failure leaves the document empty.
    bool loadForschung(const QString& name, QString& error);
    bool loadForschungDoc(const QString& name, QString& error);
    // The root folder of the transcription data set: the setting "kernel/forschung/musicNetRoot",
    // by default "MusicDatasets/MusicNet/musicnet" in the user's home folder. A root set here
    // takes precedence for this process (an empty one gives the setting back).
    static QString musicNetRoot();
    static void setMusicNetRoot(const QString& root);
    static const QString kMusicNetRootKey;
    // The folder of the other research documents; by default "_project/Forschung/data" beside
    // the program's folder.
    static QString forschungDataDir();
    static void setForschungDataDir(const QString& dir);
    // The document's part of the project file (everything after the magic).
    void serialize(CArchive& ar);

    // Clamped into 0..duration (NaN gives 0); a change emits the matching signal.
    void setPlayCursor(double seconds);
    void setPlayStart(double seconds);

    double timeToSampleInd(double seconds) const;
    double sampleIndToTime(double index) const;
    // Rounded half up and limited to 0..numSamples - 1.
    int timeToSampleIndI(double seconds) const;

    // Positions in a score built from this document.
    TPos rhythmT2Tpos(const StaffCoreDoc* score, rational rhythmT, int staff, int voice) const;
    rational tpos2RhythmT(const StaffCoreDoc* score, const TPos& pos) const;
    TPos time2Tpos(const StaffCoreDoc* score, double seconds, int staff, int voice) const;
    double tpos2Time(const StaffCoreDoc* score, const TPos& pos) const;

    QMutex beatTableMutex{QMutex::Recursive};
    QMutex toneTableMutex{QMutex::Recursive};
    RecogContentInfo contentInfo;
    int numChannels = 2;
    int numSamples = 10;
    double duration = 0;
    int minPitch = 21;
    int maxPitch = 108;
    int numKeys = 88;
    double stdPitchFrq = 440.0;
    std::unique_ptr<CWaveSpectrum> spectra[2];
    std::unique_ptr<CToneCarpet> toneCarpet;
    OnsetValues onsetValues;
    BeatTable beatTable;
    VoiceTable voiceTable;
    ToneTable toneTable;
    ScoreTable scoreTable;
    RecogExportSettings exportSettings;
    double playCursor = 0;
    double playStart = 0;
    std::unique_ptr<ToneRecog> toneRecog;
    std::unique_ptr<NeuroRecog> neuroRecog;
    // Research record of the last finishing; only in research mode.
    std::unique_ptr<NeuroRecogForsch> neuroRecogForsch;
    bool forschValid = false;
    std::unique_ptr<RecogEditor> editor;
    std::unique_ptr<RecogEdits> edits;

signals:
    void si_playCursorChanged(double newSeconds, double oldSeconds);
    void si_playStartChanged(double newSeconds, double oldSeconds);

private:
    void setPlayPosition(double& position, double seconds, void (RecogDoc::*changed)(double, double));
    // Back to the state of a new document (the editor stays).
    void makeEmpty();
    // What every creation does once the onsets are known: beats, voices, tables, export
    // settings, play positions and the first finishing.
    void initFromOnsets(const CMusicKey& key, const QString& title);
    // The recording's analysis after the spectrum: carpet, tuning, key and onsets, each
    // under its own progress step; false when one was cancelled.
    bool recogAfterSpectrum(CBackgrWorkProt* carpetProt, CBackgrWorkProt* tuneProt, CBackgrWorkProt* keyProt,
                            CBackgrWorkProt* onsetsProt, CMusicKey& key);
    // The loaded project describes a document this program can have made; the reason otherwise.
    bool isPlausibleProject(QString& reason) const;
    // Voices and tones from reference notes (times in seconds).
    void setReferenceTones(const QVector<MusicDatasetNote>& notes);
    bool rebuildSpectrum(const QString& projectPath, QString& error);

    // queryAudioFile took a file the user chose or accepted in spite of its differences.
    bool audioRelinked = false;
};
