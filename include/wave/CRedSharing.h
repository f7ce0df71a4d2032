#pragma once
// The iterations of the tone carpet on the reduced grid, on profiles in rows (COTRows): the
// reduced tone profile shared among the candidate fundamentals in proportion to their
// plausibility, then the overtone filter of the shares as the next plausibility. The results
// are bit for bit those of getOTProfileFromToneProfileMapOT with the grid's overtone map onto
// itself (strategy 1, no F0 info) and COTProfileFilter on structures.
//
// On one grid the candidates of index k are the partials h whose fundamental k - otShift[h]
// is a base index, in the order of h. So the weights of all indices are read along the rows,
// a vector of indices at a time: the sum of index k takes plaus[h][k - otShift[h]], and the
// share of structure b's partial h is plaus[h][b] / sum(b + otShift[h]) * value(b + otShift[h]).
#include "wave/COTProfileFilter.h"
#include "wave/COTProfileFormat.h"
#include "wave/COTRows.h"

#include <vector>

class CRedSharing
{
public:
    // grid: the reduced grid; map: calcOTMap(grid, grid), checked to be what the rows assume;
    // filter: the overtone filter.
    void init(const COTProfileFormat& grid, const COTMap& map, const COTProfileFilter& filter);

    // ot = getOTProfileFromToneProfile(grid, red); plaus = the filter of ot.
    void start(const std::vector<double>& red, COTRows& ot, COTRows& plaus) const;
    // One iteration: ot = red shared with plaus; plaus = the filter of ot.
    void iterate(const std::vector<double>& red, COTRows& ot, COTRows& plaus) const;
    // ot = red shared with plaus, as getOTProfileFromToneProfileMapOT(grid, grid, map, red, 1,
    // plaus, ot, nullptr). Any number of threads may share at once.
    void share(const std::vector<double>& red, const COTRows& plaus, COTRows& ot) const;

private:
    friend struct CRedSharingLanes;
    void checkProfile(const std::vector<double>& red, const char* func) const;

    int numBase = 0, numExt = 0;
    int shift[COTStruct::NUM_OT] = {};
    COTProfileFilter filter;
};
