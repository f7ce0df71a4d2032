#pragma once

#include "wave/RecogKey.h"

#include <vector>

// Ranks the 26 major and minor keys by how well their scale tones cover twelve pitch-class
// amplitudes.
class KeyRecog
{
public:
    // Weight of a key's tonic against its other scale tones. Two keys a fifth apart share all
    // but one tone, so with equal weights a few semitones' amplitude decide between them, and a
    // piano's partials (the third of B and the fifth of D are F sharp) tip C major into G major.
    // Music dwells on its tonic more than on any other tone; 1 weighs all scale tones alike.
    static constexpr double TonicWeight = 1.25;

    KeyRecog() = default;

    // Builds the candidate keys and the per-pitch-class tables; a second call does nothing.
    void init();

    // toneAmpl: 12 amplitudes by pitch class. Suggests at most count keys in descending score, each
    // scored relative to the best (the first is 1.0); only positive scores qualify and the earlier
    // candidate wins a tie. Answers whether any key was suggested.
    bool analyzeKey(const std::vector<double>& toneAmpl, int count, std::vector<RecogKey>& suggestedKeys,
                    std::vector<double>& suggestionScores);

private:
    bool initDone = false;
    std::vector<RecogKey> keys;
    std::vector<std::vector<int>> toneKeys;        // per pitch class: indices into keys
    std::vector<std::vector<double>> toneWeights;  // parallel to toneKeys
    std::vector<double> scores;                    // working scores of the last analysis
};
