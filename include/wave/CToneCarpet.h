#pragma once
// The tone carpet: per spectrum frame the pitch rows at which a tone sounds, each with its
// amplitude, onset amplitude (the part that is new in this frame) and normalised overtone
// structure, per channel. Rows are those of the 440 Hz grid with ten rows per semitone,
// starting half a semitone below the lowest analysed pitch.
#include "wave/COTStruct.h"

#include <vector>

class CArchive;
class CBackgrWorkProt;

// Code 0 decodes to -1: in ampl[1] it marks an entry of a one-channel carpet.
const unsigned char CARPET_MONO_MARKER = 0;
// The smallest positive amplitude code: an existing entry never reads as silence.
const unsigned char CARPET_MIN_AUDIBLE = 128;

// One tone entry, 22 bytes; entries lie contiguously in their sample.
struct CToneCarpetElem {
    unsigned char ampl[2] = {0, 0};      // amplitude code per channel: left or mono, right
    unsigned char onsetAmpl[2] = {0, 0}; // onset-amplitude code per channel
    COTStructS ot;                       // codes of the normalised overtone structure
    short pitchInd = 0;                  // carpet row

    bool isMono() const;
    unsigned char combinedAmpl() const;
    unsigned char combinedOnsetAmpl() const;
    unsigned char getAmpl(int chan) const { return chan < 0 ? combinedAmpl() : ampl[chan]; }
    unsigned char getOnsetAmpl(int chan) const { return chan < 0 ? combinedOnsetAmpl() : onsetAmpl[chan]; }

    void serialize(CArchive& ar, int numChan);
    static int getSerializeSize(int numChan) { return 2 * numChan + 18; }
    void serializeAmpl(CArchive& ar, int numChan);
    static int getSerializeAmplSize(int numChan) { return 2 * numChan; }
    void switchMoToSt(int mode);
    void switchStToMo(int mode);
};

// The entries of one frame, in ascending row, at most one per row.
class CToneCarpetSample {
public:
    // Rebuilds the sample from one overtone structure per row and channel; [1] null for mono.
    void setFromProfiles(const std::vector<COTStruct>* const toneProfiles[2],
                         const std::vector<COTStruct>* const onsetProfiles[2]);

    int getNumEntries() const { return int(entries.size()); }
    void clear() { entries.clear(); }
    int getOTPitchInd(int entry, int shift) const { return entries[entry].pitchInd + shift; }
    unsigned char getOTAbsAmpl(int chan, int entry) const { return entries[entry].getAmpl(chan); }
    unsigned char getOTOnsetAmpl(int chan, int entry) const { return entries[entry].getOnsetAmpl(chan); }
    void getOTNorm(int entry, COTStruct& out) const { out = entries[entry].ot.getOT(); }
    void getProfile(int chan, int numRows, int shift, std::vector<COTStruct>& out,
                    std::vector<double>* onsetOut) const;
    void getAmplProfile(int chan, int numRows, int shift, std::vector<double>& out, bool onset) const;
    void shiftPitch(int numRows, int shift);
    void switchMoToSt(int mode);
    void switchStToMo(int mode);

    void serialize(CArchive& ar, int numChan);
    int getSerializeSize(int numChan) const;
    void serializeAmpl(CArchive& ar, int numChan);
    int getSerializeAmplSize(int numChan) const;

    std::vector<CToneCarpetElem> entries;
};

class CToneCarpet {
public:
    CToneCarpet();

    void setNumChan(int numChan);
    int getNumChan() const { return numChan; }
    void setNumSamples(int n);
    int getNumSamples() const { return numSamples; }
    CToneCarpetSample& sample(int i) { return samples[i]; }
    const CToneCarpetSample& sample(int i) const { return samples[i]; }

    // Stores or loads the carpet. False when the protocol asked to stop, or when the loaded
    // data is damaged (the archive is then marked corrupt). A refused or cancelled load leaves
    // the carpet as it was.
    bool serialize(CArchive& ar, CBackgrWorkProt* prot);

private:
    bool load(CArchive& ar, CBackgrWorkProt* prot);

    int numChan;
    int numSamples;
    std::vector<CToneCarpetSample> samples;
};
