#pragma once
// Tells, for a pitch at an analysis frame, which instrument family (RecogInstr) plays it: a
// small neural network looks at the semitone profiles of 30 frames around the frame.
//
// The network's weights are a net file. The program's own file is a resource made by the
// training tool (bench/trainInstrRecog.cpp); since it is part of the program, a file that
// cannot be read or does not fit the network is a damaged build and ends the program.
#include "wave/D3Net.h"

#include <QString>

#include <memory>
#include <vector>

class ToneRecog;
struct CChromProfileCacheSample;

class InstrRecog {
public:
    // Shape of the network input: planes x frames x values.
    static constexpr int NumPlanes = 4;
    static constexpr int NumFrames = 30;
    static constexpr int NumValues = 17;
    // The pattern's frame t stands for the analysis frame sample - FramesBefore + t.
    static constexpr int FramesBefore = 10;
    // Frames after a tone's onset at which to ask about it: the attack is in the pattern and
    // the sound has settled. The training samples tones around this delay.
    static constexpr int OnsetDelay = 5;

    static QString defaultNetFileName() { return QStringLiteral(":/include/wave/instrRecog5.net"); }

    explicit InstrRecog(const QString& netFileName = defaultNetFileName());
    ~InstrRecog();
    InstrRecog(const InstrRecog&) = delete;
    InstrRecog& operator=(const InstrRecog&) = delete;

    // Binds the engine (a null engine is a broken invariant). The first call builds the network
    // and loads its weights; later calls only replace the engine. A net file that cannot be
    // opened or does not fit the network is a broken invariant.
    void init(ToneRecog* trec);
    bool isInit() const { return initialised; }
    ToneRecog* trec() const { return initialised ? m_trec : nullptr; }

    // The instrument (RecogInstr::Piano or RecogInstr::Wind) at a frame and MIDI pitch.
    int recogInstr(int sample, int pitch);
    // The network input for a frame and pitch, from the engine's semitone profiles.
    void getPatternInput(int sample, int pitch, D3NetGrid& input);

    // The network input from the semitone profiles of the 30 pattern frames (null for frames
    // outside the recording); minPitch is the pitch of the profiles' first semitone.
    static void patternFromProfiles(int pitch, int minPitch, const std::vector<const CChromProfileCacheSample*>& frames,
                                    D3NetGrid& input);
    // Builds the layers of the classifier's network into an empty net.
    static void buildNet(D3Net& net);

private:
    QString m_netFileName;
    bool initialised = false;
    ToneRecog* m_trec = nullptr;
    std::unique_ptr<D3Net> net;
    D3NetGrid m_input;   // reused between calls
    D3NetGrid m_output;
};
