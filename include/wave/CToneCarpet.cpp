#include "wave/CToneCarpet.h"

#include "CArchive.h"
#include "CBackgrWorkProt.h"
#include "ERR.h"
#include "valueCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// (1/127)^3, the value of the smallest positive amplitude code.
const double MIN_AUDIBLE_VALUE = 1.0 / (127.0 * 127.0 * 127.0);

inline double decodeAmpl(unsigned char c)
{
    return REALC8_VALUE[0][c];
}

inline unsigned char halfSumCode(unsigned char a, unsigned char b)
{
    return REALC8_OP2_VALUE[0][CODE_OP_HALF_SUM][a][b];
}

COTStruct operator*(const COTStruct& s, double f)
{
    return f * s;
}

// True when every amplitude of both structures is +0.0, i.e. all bits are 0: the rows no
// partial was shared to, most of a frame. One OR over the words, which the compiler keeps in
// vector registers; the carpet computation tests hundreds of rows per frame.
bool bothAllPlusZero(const COTStruct& a, const COTStruct& b)
{
    std::uint64_t bits = 0;
    for (int k = 0; k < COTStruct::NUM_OT; ++k) {
        std::uint64_t x, y;
        std::memcpy(&x, &a.ot[k], sizeof x);
        std::memcpy(&y, &b.ot[k], sizeof y);
        bits |= x | y;
    }
    return bits == 0;
}

// Amplitude code, onset code and structure of one row of one channel. False when the row
// carries no audible amplitude in this channel.
bool rowOfChannel(const COTStruct& tone, const COTStruct& onset, unsigned char& amplCode,
                  unsigned char& onsetCode, COTStruct& structure)
{
    // Most rows are all zeros, whose norm is 0: skip the sums there.
    const double e = tone.isAllPlusZero() ? 0.0 : abs(tone);
    const double g = onset.isAllPlusZero() ? 0.0 : abs(onset);
    const double m = std::max(e, g);
    if (!(m > 0)) // encodes as silence
        return false;
    amplCode = encodeRealc8(m);
    if (!(decodeAmpl(amplCode) > 0))
        return false;
    onsetCode = encodeRealc8(g);
    if (e <= MIN_AUDIBLE_VALUE)
        structure = norm(onset);
    else if (g <= MIN_AUDIBLE_VALUE)
        structure = norm(tone);
    else // the onset's shape, plus the tone's excess strength in the tone's proportions
        structure = norm(onset + tone * ((m - g) / e));
    return true;
}

} // namespace

// ---------------------------------------------------------------- CToneCarpetElem

bool CToneCarpetElem::isMono() const
{
    return decodeAmpl(ampl[1]) < 0;
}

unsigned char CToneCarpetElem::combinedAmpl() const
{
    if (isMono())
        return ampl[0];
    unsigned char c = halfSumCode(ampl[0], ampl[1]);
    return decodeAmpl(c) == 0 ? CARPET_MIN_AUDIBLE : c;
}

unsigned char CToneCarpetElem::combinedOnsetAmpl() const
{
    return isMono() ? onsetAmpl[0] : halfSumCode(onsetAmpl[0], onsetAmpl[1]);
}

void CToneCarpetElem::serialize(CArchive& ar, int numChan)
{
    serializeAmpl(ar, numChan);
    for (unsigned char& c : ot.codes)
        serBYTE(ar, c);
    serShort16(ar, pitchInd);
}

void CToneCarpetElem::serializeAmpl(CArchive& ar, int numChan)
{
    if (!ar.isStoring())
        ampl[1] = onsetAmpl[1] = CARPET_MONO_MARKER;
    for (int c = 0; c < std::min(numChan, 2); ++c) {
        serBYTE(ar, ampl[c]);
        serBYTE(ar, onsetAmpl[c]);
    }
}

void CToneCarpetElem::switchMoToSt(int mode)
{
    switch (mode) {
    case 0:
        ampl[1] = ampl[0];
        onsetAmpl[1] = onsetAmpl[0];
        break;
    case 1:
        ampl[1] = onsetAmpl[1] = 127;
        break;
    case 2:
        ampl[1] = ampl[0];
        onsetAmpl[1] = onsetAmpl[0];
        ampl[0] = onsetAmpl[0] = 127;
        break;
    default:
        break;
    }
}

void CToneCarpetElem::switchStToMo(int mode)
{
    const double l = decodeAmpl(ampl[0]), r = decodeAmpl(ampl[1]);
    const double lo = decodeAmpl(onsetAmpl[0]), ro = decodeAmpl(onsetAmpl[1]);
    switch (mode) {
    case 0:
        ampl[0] = encodeRealc8(std::max((l + r) / 2, MIN_AUDIBLE_VALUE));
        onsetAmpl[0] = encodeRealc8((lo + ro) / 2);
        break;
    case 1:
        ampl[0] = encodeRealc8(std::max(l, MIN_AUDIBLE_VALUE));
        break;
    case 2:
        ampl[0] = encodeRealc8(std::max(r, MIN_AUDIBLE_VALUE));
        onsetAmpl[0] = onsetAmpl[1];
        break;
    case 3:
        ampl[0] = encodeRealc8(std::max(std::fabs(l - r), MIN_AUDIBLE_VALUE));
        onsetAmpl[0] = encodeRealc8(std::min(std::fabs(lo - ro), decodeAmpl(ampl[0])));
        break;
    default:
        break;
    }
    ampl[1] = onsetAmpl[1] = CARPET_MONO_MARKER;
}

// ---------------------------------------------------------------- CToneCarpetSample

void CToneCarpetSample::setFromProfiles(const std::vector<COTStruct>* const toneProfiles[2],
                                        const std::vector<COTStruct>* const onsetProfiles[2])
{
    if (!toneProfiles[0] || !onsetProfiles[0])
        ERR("CToneCarpetSample::setFromProfiles - No [0] structures specified");
    if (!toneProfiles[1] != !onsetProfiles[1])
        ERR("CToneCarpetSample::setFromProfiles - There must be specified both or no R-channel structures");
    const bool stereo = toneProfiles[1] != nullptr;
    const size_t n = toneProfiles[0]->size();
    if (onsetProfiles[0]->size() != n || (stereo && (toneProfiles[1]->size() != n || onsetProfiles[1]->size() != n)))
        ERR("CToneCarpetSample::setFromProfiles - Vector length inconsistency");

    // The entries are gathered in the thread's scratch list and then copied into a list of
    // their exact size: a list grown entry by entry holds up to twice the memory it needs,
    // and the carpet keeps one per frame.
    thread_local std::vector<CToneCarpetElem> gathered;
    gathered.clear();
    const int numChan = stereo ? 2 : 1;
    for (size_t m = 0; m < n; ++m) {
        // Most rows hold no structure in any channel: they carry nothing.
        bool empty = true;
        for (int c = 0; c < numChan; ++c)
            empty = empty && bothAllPlusZero((*toneProfiles[c])[m], (*onsetProfiles[c])[m]);
        if (empty)
            continue;
        CToneCarpetElem elem;
        COTStruct structure[2];
        bool present[2] = {false, false};
        for (int c = 0; c < numChan; ++c) {
            elem.ampl[c] = elem.onsetAmpl[c] = 127;
            present[c] = rowOfChannel((*toneProfiles[c])[m], (*onsetProfiles[c])[m], elem.ampl[c],
                                      elem.onsetAmpl[c], structure[c]);
            if (!present[c]) {
                elem.ampl[c] = elem.onsetAmpl[c] = 127;
                structure[c] = COTStruct();
            }
        }
        if (!present[0] && !present[1])
            continue;
        if (stereo) {
            elem.ot.fillFromOT(norm(structure[0] * decodeAmpl(elem.ampl[0]) +
                                    structure[1] * decodeAmpl(elem.ampl[1])));
        } else {
            elem.ampl[1] = elem.onsetAmpl[1] = CARPET_MONO_MARKER;
            elem.ot.fillFromOT(structure[0]);
        }
        elem.pitchInd = short(m);
        gathered.push_back(elem);
    }
    std::vector<CToneCarpetElem>(gathered.begin(), gathered.end()).swap(entries);
}

void CToneCarpetSample::getProfile(int chan, int numRows, int shift, std::vector<COTStruct>& out,
                                   std::vector<double>* onsetOut) const
{
    out.assign(numRows, COTStruct());
    for (COTStruct& s : out)
        s.clear();
    if (onsetOut)
        onsetOut->assign(numRows, 0.0);
    for (const CToneCarpetElem& e : entries) {
        int r = e.pitchInd + shift;
        if (r < 0 || r >= numRows)
            continue;
        out[r] = decodeAmpl(e.getAmpl(chan)) * e.ot.getOT();
        if (onsetOut)
            (*onsetOut)[r] = decodeAmpl(e.getOnsetAmpl(chan));
    }
}

void CToneCarpetSample::getAmplProfile(int chan, int numRows, int shift, std::vector<double>& out,
                                       bool onset) const
{
    out.assign(numRows, 0.0);
    for (const CToneCarpetElem& e : entries) {
        int r = e.pitchInd + shift;
        if (r >= 0 && r < numRows)
            out[r] = decodeAmpl(onset ? e.getOnsetAmpl(chan) : e.getAmpl(chan));
    }
}

void CToneCarpetSample::shiftPitch(int numRows, int shift)
{
    for (CToneCarpetElem& e : entries)
        e.pitchInd = short(e.pitchInd + shift);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [numRows](const CToneCarpetElem& e) {
                                     return e.pitchInd < 0 || e.pitchInd >= numRows;
                                 }),
                  entries.end());
}

void CToneCarpetSample::switchMoToSt(int mode)
{
    for (CToneCarpetElem& e : entries)
        e.switchMoToSt(mode);
}

void CToneCarpetSample::switchStToMo(int mode)
{
    for (CToneCarpetElem& e : entries)
        e.switchStToMo(mode);
}

int CToneCarpetSample::getSerializeSize(int numChan) const
{
    return 4 + getNumEntries() * CToneCarpetElem::getSerializeSize(numChan);
}

int CToneCarpetSample::getSerializeAmplSize(int numChan) const
{
    return getNumEntries() * CToneCarpetElem::getSerializeAmplSize(numChan);
}

void CToneCarpetSample::serializeAmpl(CArchive& ar, int numChan)
{
    for (CToneCarpetElem& e : entries)
        e.serializeAmpl(ar, numChan);
}

void CToneCarpetSample::serialize(CArchive& ar, int numChan)
{
    int count = getNumEntries();
    serInt32(ar, count);
    if (!ar.isStoring()) {
        // At most one entry per 16-bit row; a larger count can only come from a damaged file.
        if (count > 65536 || !ar.acceptLoadCount(count, CToneCarpetElem::getSerializeSize(numChan))) {
            ar.setCorrupt();
            entries.clear();
            return;
        }
        entries.resize(count);
    }
    for (CToneCarpetElem& e : entries)
        e.serialize(ar, numChan);
}

// ---------------------------------------------------------------- CToneCarpet

CToneCarpet::CToneCarpet() : numChan(1), numSamples(1), samples(1) {}

void CToneCarpet::setNumChan(int n)
{
    if (n != 1 && n != 2)
        ERR("CToneCarpet::setNumChan - Invalid channel count");
    numChan = n;
}

void CToneCarpet::setNumSamples(int n)
{
    numSamples = n;
    samples.resize(n);
}

bool CToneCarpet::serialize(CArchive& ar, CBackgrWorkProt* prot)
{
    if (!ar.isStoring())
        return load(ar, prot);
    serInt32O(ar, numChan);
    serInt32O(ar, numSamples);
    for (int i = 0; i < numSamples; ++i) {
        samples[i].serialize(ar, numChan);
        if (prot && !prot->exchangeInfo(double(i) / numSamples))
            return false;
    }
    return true;
}

namespace {

// What a computed carpet always satisfies: amplitudes are never negative except the mono
// marker, and the rows of a frame ascend strictly.
bool isConsistent(const CToneCarpetSample& s, int numChan)
{
    int lastRow = std::numeric_limits<int>::min();
    for (const CToneCarpetElem& e : s.entries) {
        if (e.pitchInd <= lastRow)
            return false;
        lastRow = e.pitchInd;
        for (int c = 0; c < numChan; ++c)
            if (e.ampl[c] < 127 || e.onsetAmpl[c] < 127)
                return false;
    }
    return true;
}

} // namespace

bool CToneCarpet::load(CArchive& ar, CBackgrWorkProt* prot)
{
    int chan = 0, count = 0;
    serInt32(ar, chan);
    serInt32(ar, count);
    // Every sample record takes at least its 4-byte entry count.
    if (!ar.isOk() || (chan != 1 && chan != 2) || !ar.acceptLoadCount(count, 4)) {
        ar.setCorrupt();
        return false;
    }
    // Samples are read into a carpet of their own and grow only as the data arrives, so a
    // refused or cancelled load leaves this carpet untouched.
    std::vector<CToneCarpetSample> loaded;
    for (int i = 0; i < count; ++i) {
        loaded.emplace_back();
        loaded.back().serialize(ar, chan);
        if (!ar.isOk() || !isConsistent(loaded.back(), chan)) {
            ar.setCorrupt();
            return false;
        }
        if (prot && !prot->exchangeInfo(double(i) / count))
            return false;
    }
    numChan = chan;
    numSamples = count;
    samples.swap(loaded);
    return true;
}
