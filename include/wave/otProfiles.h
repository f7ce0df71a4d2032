#pragma once
// Profile functions of tone recognition: a spectral frame on the pitch axis (tone profile),
// the 16 partial amplitudes of every candidate fundamental (overtone profile), and the
// sharing of a profile among the candidates whose partials coincide.
#include "wave/COTProfileFormat.h"
#include "wave/CPitchBins.h"

#include <vector>

class CWaveSpectrum;
class CSpecSample;

using CToneProfile = std::vector<double>;
using COTProfile = std::vector<COTStruct>;

// The proportional sharing (strategy 1) shares a value only where the weights of its candidates
// sum to more than this.
constexpr double SHARING_MIN_WEIGHT_SUM = 0.0001;

// Upper end of an extended pitch range that leaves room for 16 partials.
int calcMaxExtOTPitch(int pitch);

void getToneProfileFromSpectrum(const CWaveSpectrum* spectrum, const CSpecSample& frame,
                                const COTProfileFormat& grid, CToneProfile& out);
// The same with the grid's index borders laid out once (the profile caches make one per frame).
void getToneProfileFromSpectrum(const CWaveSpectrum* spectrum, const CSpecSample& frame, const CPitchBins& bins,
                                CToneProfile& out);
// Overtone profiles straight from the lines of a frame: each line counts for every candidate
// fundamental one of whose partials it can be. The map forms share it among the candidates by
// their plausibility (per base index, or per base index and partial) with strategy 1
// (proportional) or 0 (all to the most plausible).
void getOTProfileFromSpectrum(const CWaveSpectrum* spectrum, const CSpecSample& frame, const COTProfileFormat& grid,
                              COTProfile& out);
void getOTProfileFromSpectrumMap(const CWaveSpectrum* spectrum, const CSpecSample& frame, const COTProfileFormat& grid,
                                 int strategy, const std::vector<double>& plausibility, COTProfile& out);
void getOTProfileFromSpectrumMapOT(const CWaveSpectrum* spectrum, const CSpecSample& frame,
                                   const COTProfileFormat& grid, int strategy, const COTProfile& plausibility,
                                   COTProfile& out);
void getOTProfileFromToneProfile(const COTProfileFormat& grid, const CToneProfile& toneProfile,
                                 COTProfile& out);
void getOTProfileFromToneProfileMapOT(const COTProfileFormat& grid, const CToneProfile& toneProfile,
                                      int strategy, const COTProfile& plausibility, COTProfile& out);
// Shares toneProfile (grid1) among the candidate fundamentals listed in otMap, weighted by
// the plausibility of each candidate's partial (grid2). f0Info may be null.
void getOTProfileFromToneProfileMapOT(const COTProfileFormat& grid1, const COTProfileFormat& grid2,
                                      const COTMap& otMap, const CToneProfile& toneProfile,
                                      int strategy, const COTProfile& plausibility, COTProfile& out,
                                      const CF0ToneMapInfo* f0Info);
void calcOTMap(const COTProfileFormat& grid1, const COTProfileFormat& grid2, COTMap& otMap);

void smoothToneProfile(CToneProfile& profile, int halfWidth, int windowType, double windowParam);
void getMonoToneProfile(const CToneProfile& left, const CToneProfile& right, CToneProfile& out);
void filterOnsetToneProfile(const std::vector<const CToneProfile*>& earlier, CToneProfile& profile,
                            int halfWidth);
// Each value of profile: the largest of 0 and the values within +-halfWidth indices. Its mean
// over earlier frames is what the onset filter subtracts.
void calcLocalMaxProfile(const CToneProfile& profile, int halfWidth, CToneProfile& out);
// The onset filter with the local maxima of the earlier profiles already computed.
void filterOnsetToneProfileLocalMax(const std::vector<const CToneProfile*>& earlierLocalMax,
                                    CToneProfile& profile);

void debugOut(const COTStruct& s);
