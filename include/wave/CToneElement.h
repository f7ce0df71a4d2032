#pragma once
// One frame of one analysed note: up to six profiles (amplitude per channel, pitch value,
// overtone structure) plus the links to the note's elements in the neighbouring frames.

#include "wave/CNote.h"
#include "wave/COTStruct.h"

class CArchive;
class CToneTable;

class CToneElement
{
public:
    static constexpr int NUM_PROF = CNote::NUM_PROF;
    static constexpr unsigned char ABSENT_CODE = 0;   // channel-0 amplitude code of an absent profile
    static constexpr unsigned char SILENT_CODE = 127; // amplitude 0: present but silent

    CToneElement();

    // realc8 amplitude codes per profile and channel; a channel-0 code below SILENT_CODE
    // decodes negative and marks the profile absent in this frame.
    unsigned char profAmpl[NUM_PROF][2];
    unsigned short profPitch[NUM_PROF];  // real16 row-3 codes (-150..150)
    COTStructS profOt[NUM_PROF];
    bool midi = true;                    // the frame belongs to the note's MIDI area
    CNote* note = nullptr;               // not owned
    short prevInd = -1;                  // column in the previous frame; -1 at the note's start
    short nextInd = -1;                  // column in the next frame; -1 at the note's end

    // The note uses slot p (an element without a note uses none).
    bool usesProfile(int p) const { return note && note->profUsed[p]; }
    bool isPresent(int p) const { return profAmpl[p][0] >= SILENT_CODE; }
    bool isUsedAndPresent(int p) const { return usesProfile(p) && isPresent(p); }
    void setAbsent(int p) { profAmpl[p][0] = ABSENT_CODE; }
    // Nothing to keep: no used profile present and outside the MIDI area.
    bool carriesNothing() const;
    // Channel count of the element's table (1 without a note).
    int getNumChan() const;

    // Decoded amplitude of profile p; chan < 0: channel 0 in a one-channel table, else the
    // mean of both channels.
    double getAmpl(int p, int chan) const;
    double getPitch(int p) const;
    void setPitch(int p, double value);

    // Channel conversion of the used and present profiles.
    // Mono to stereo: 0 copy channel 0, 1 channel 1 silent, 2 move channel 0 to channel 1.
    void switchMoToSt(int mode);
    // Stereo to mono (channel 0 only): 0 mean, 1 unchanged, 2 channel 1, 3 |difference|.
    void switchStToMo(int mode);

    // Standalone form: note id (int64, its index in the table, -1 none), per used slot the
    // channel-0 code and, when present, the channel-1 code (stereo only), pitch and overtone
    // codes; then midi, prevInd, nextInd. Loading resolves the note id through the table and
    // marks the archive damaged for an unknown id.
    void serialize(CArchive& ar, CToneTable& table);
    int getSerializeSize() const;
    static int getMinSerializeSize() { return 13; }
    // Only the amplitude codes, or only the pitch codes of the present slots; the element
    // (its note and, for pitches, its presence) must already be in place.
    void serializeAmpl(CArchive& ar);
    int getSerializeAmplSize() const;
    void serializePitch(CArchive& ar);
    int getSerializePitchSize() const;

private:
    void serializeProfile(CArchive& ar, int p, int numChan);
};
