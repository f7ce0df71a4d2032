#pragma once
// The tone assignment: turns the onset values of a recording into tones for every output
// voice. The voices are grouped into clusters by instrument group and each cluster is cut
// into pitch chains (voices whose effective pitch ranges meet). Per chain the pitch axis of
// every onset interval is shared out among the voices in proportion to the sounding
// amplitude, each note goes wholly to the voice holding most of its amplitude, every voice
// follows its best pitch path through the intervals, and chord tones are added where the
// voice settings allow chords. Works on one segmentation level, chosen by the sharpness.
#include "wave/NeuroRecogForsch.h"
#include "wave/NeuroRecogParams.h"
#include "wave/NeuroRecogTone.h"
#include "wave/NeuroRecogVoice.h"
#include "wave/NeuroRecogVoicesGrouper.h"

#include <QVector>
#include <vector>

class CBackgrWorkProt;
class CTempoMap;
class OnsetValues;
class ToneRecog;

class NeuroRecog {
public:
    NeuroRecog() = default;

    // Binds the tone analysis engine (not owned; its lowest pitch, standard pitch and frame
    // period are read). May be called again to rebind.
    void init(ToneRecog* engine);
    ToneRecog* trec() const { return initialised ? toneRecog : nullptr; }

    // Fills tones with one list per voice, in the order of voices. originFrame is the frame of
    // the rhythm origin (tones whose middle lies at or before it are dropped), keyFifths the
    // document key. Answers false when the protocol asked to stop, and also, without computing
    // anything, for settings outside their valid range. No voices give no tones. prot and
    // forsch may be null; forsch receives one record per processed chain.
    bool doRecog(const OnsetValues& values, const NeuroRecogParams& params, const QVector<NeuroRecogVoice>& voices,
                 int originFrame, const CTempoMap& tempoMap, int keyFifths, QVector<QVector<NeuroRecogTone>>& tones,
                 CBackgrWorkProt* prot, NeuroRecogForsch* forsch) const;

    // One pitch chain of a cluster (chain: voice indices, lowest first). counter counts the
    // voices done in this run, for the progress.
    bool recogCluster(const OnsetValues& values, const NeuroRecogParams& params,
                      const QVector<NeuroRecogVoice>& voices, int originFrame, const CTempoMap& tempoMap,
                      int keyFifths, const NeuroRecogVoicesGrouper& grouper, int cluster,
                      QVector<QVector<NeuroRecogTone>>& tones, const QVector<int>& chain, int& counter,
                      CBackgrWorkProt* prot, NeuroRecogForsch* forsch) const;

    // The best pitch path of the voice at chain position `position` through the onset
    // intervals S, cut into tones. M is the chain's pitch-by-interval map of chain positions.
    // research, when given, receives the chosen MIDI pitch of every interval.
    void recogVoice(const OnsetValues& values, const NeuroRecogParams& params, const QVector<NeuroRecogVoice>& voices,
                    int originFrame, int keyFifths, const NeuroRecogVoicesGrouper& grouper, int cluster,
                    const QVector<int>& chain, const std::vector<int>& S, const std::vector<std::vector<int>>& M,
                    int position, QVector<NeuroRecogTone>& tones, QVector<int>* research) const;

    // Whether a pitch sounds over the segments first..last against the voice's volume
    // threshold: 1 it sounds, -1 it is silent, 0 undecided.
    int segmentAmplOnOrOff(const OnsetValues& values, const NeuroRecogParams& params,
                           const QVector<NeuroRecogVoice>& voices, int voice, int level,
                           const std::vector<int>& instruments, int pitchIndex, int firstSegment, int lastSegment,
                           double frq) const;

    // Pitch bands of interval k from the cumulative amplitude cum over the chain's pitch
    // indices lo..hi and the boundary shares q (n voices, lowest first).
    static void calcQuantilPitches(int n, int lo, int hi, const QVector<double>& cum, const QVector<double>& q, int k,
                                   std::vector<std::vector<int>>& R0, std::vector<std::vector<int>>& R1);

    // Adds chord tones to the tone lists of the chain's voices that allow chords.
    void addChords(const OnsetValues& values, const NeuroRecogParams& params, const QVector<NeuroRecogVoice>& voices,
                   int originFrame, const CTempoMap& tempoMap, int keyFifths, const NeuroRecogVoicesGrouper& grouper,
                   int cluster, const QVector<int>& chain, const std::vector<int>& S,
                   QVector<QVector<NeuroRecogTone>>& tones) const;

private:
    // What every step of one pitch chain needs: the level, the engine's lowest pitch and
    // standard pitch, the chain's voices and pitch range, and the cluster's instruments.
    struct Chain {
        int level = 0;
        int minPitch = 0; // of the engine: pitch index 0
        double frq = 440;
        const QVector<int>* voices = nullptr; // lowest first
        int n = 0;
        int pLo = 0, pHi = 0; // MIDI range of the chain
        int lo = 0, hi = 0;   // the same as pitch indices
        std::vector<int> instruments;
        int instrSet = 0;
        int voice(int position) const { return (*voices)[position]; }
        bool isClusterOnset(int kind, int instrs) const { return kind == 0 && (instrs & instrSet) != 0; }
    };
    Chain chainOf(const NeuroRecogParams& params, const NeuroRecogVoicesGrouper& grouper, int cluster,
                  const QVector<int>& chain) const;
    // Column k of R0/R1: the pitch bands of the chain's voices in interval k.
    void partitionInterval(const OnsetValues& values, const NeuroRecogVoicesGrouper& grouper, const Chain& c,
                           const std::vector<int>& S, int k, std::vector<std::vector<int>>& R0,
                           std::vector<std::vector<int>>& R1) const;
    // Gives each note of the map's rows wholly to the voice that holds most of its amplitude.
    void assignNotes(const OnsetValues& values, const Chain& c, const std::vector<int>& S,
                     std::vector<std::vector<int>>& M) const;

    bool initialised = false;
    ToneRecog* toneRecog = nullptr;
};
