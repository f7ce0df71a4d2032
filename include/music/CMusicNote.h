#pragma once

#include <vector>

class CArchive;
class CMusicKey;
struct ScoreNote;

// One written note: diatonic pitch (7 steps per octave, 60 = middle C, valid 25..94) and the
// alteration in semitones (-2..2), plus a caller's tag.
class CMusicNote
{
public:
    static constexpr int MIN_PITCH = 25;  // the C of MIDI pitch 0
    static constexpr int MAX_PITCH = 94;  // the B of MIDI pitch 119

    short pitch = 60;
    short alter = 0;
    int userInfo = 0;  // score building keeps the index of the recognised tone here

    CMusicNote() = default;
    CMusicNote(int pitch, int alter) : pitch(short(pitch)), alter(short(alter)) {}

    // Spells a MIDI pitch in a key: keyAlterTab from CMusicKey::getAlterTab, stepTab and alterTab
    // from CAlteration::getNotationTab. rawPitch receives the diatonic pitch before range folding.
    void setFromMidiNr(const CMusicKey& key, const std::vector<int>& keyAlterTab,
                       const std::vector<int>& stepTab, const std::vector<int>& alterTab, int midi,
                       int* rawPitch = nullptr);
    int getMidiNr() const;

    // Step 0..6 (C..B) of a diatonic pitch.
    static int getOctavePitch(int pitch);
    // The pitch moved by whole octaves into MIN_PITCH..MAX_PITCH.
    static int getValidPitch(int pitch);
    // Respells so that the alteration lies within -2..2 (makeAlter1: -1..1), then folds the pitch.
    void makeValidAlter();
    void makeAlter1();

    void getScoreNote(ScoreNote& rec) const;
    static bool compare(const CMusicNote& a, const CMusicNote& b, bool withUserInfo);

    // Refuses (marks the archive corrupt, keeps the value) a pitch outside 25..94 or an alteration outside -2..2.
    void serialize(CArchive& ar);

private:
    void respell(int bound);
};
