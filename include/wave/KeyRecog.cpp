/*
 * Ranks keys through tables that init builds once, mapping each pitch class to the keys containing
 * it and to its weight in each. analyzeKey sums weight times amplitude into one score per key. It
 * then repeatedly takes the highest remaining score and zeroes it.
 */
#include "wave/KeyRecog.h"

#include "ERR.h"

void KeyRecog::init()
{
    if (initDone)
        return;
    RecogKey::buildKeyVector(keys);
    toneKeys.assign(12, {});
    toneWeights.assign(12, {});
    std::vector<int> tones;
    std::vector<double> weights;
    for (size_t k = 0; k < keys.size(); ++k) {
        keys[k].getKeyTones(tones, &weights);
        for (size_t i = 0; i < tones.size(); ++i) {
            // Tones index the per-class tables, so they must lie in 0..11. The first tone a key
            // lists gets TonicWeight times its weight, so 1.0 becomes 1.25.
            toneKeys[size_t(tones[i])].push_back(int(k));
            toneWeights[size_t(tones[i])].push_back(i == 0 ? TonicWeight * weights[i] : weights[i]);
        }
    }
    initDone = true;
}

bool KeyRecog::analyzeKey(const std::vector<double>& toneAmpl, int count, std::vector<RecogKey>& suggestedKeys,
                          std::vector<double>& suggestionScores)
{
    if (!initDone)
        ERR("KeyRecog::analyzeKey - Not init");
    if (toneAmpl.size() != 12)
        ERR("KeyRecog::analyzeKey - Invalid tone-ampl vector size");
    if (count <= 0)
        ERR("KeyRecog::analyzeKey - Invalid suggestion count");

    scores.assign(keys.size(), 0.0);
    for (size_t p = 0; p < 12; ++p) {
        for (size_t i = 0; i < toneKeys[p].size(); ++i)
            scores[size_t(toneKeys[p][i])] += toneWeights[p][i] * toneAmpl[p];
    }
    suggestedKeys.clear();
    suggestionScores.clear();
    double firstScore = 0;
    for (int n = 0; n < count; ++n) {
        // Strictly greater, starting from 0: the earliest of equal maxima wins, and only
        // positive scores qualify.
        int best = -1;
        double bestScore = 0;
        for (size_t k = 0; k < scores.size(); ++k) {
            if (scores[k] > bestScore) {
                best = int(k);
                bestScore = scores[k];
            }
        }
        if (best < 0)
            break;
        if (suggestedKeys.empty())
            firstScore = bestScore;
        suggestedKeys.push_back(keys[size_t(best)]);
        // Scores 8 and 6 give 1.0 and 0.75; firstScore is positive because only positive scores
        // are taken.
        suggestionScores.push_back(bestScore / firstScore);
        // Zeroing removes the key from later rounds, so the loop stops early once fewer positive
        // scores remain than count asks for.
        scores[size_t(best)] = 0;
    }
    return !suggestedKeys.empty();
}
