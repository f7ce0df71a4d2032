#pragma once

#include <QString>
#include <vector>

class CArchive;

// Spelling of the five black keys relative to the key's major tonic: true writes the black key as
// the raised lower step (sharp), false as the lowered upper step (flat).
class CAlteration
{
public:
    bool sharpC = true;   // chromatic position 1: raised 1st / lowered 2nd
    bool sharpD = false;  // position 3: raised 2nd / lowered 3rd
    bool sharpF = true;   // position 6: raised 4th / lowered 5th
    bool sharpG = true;   // position 8: raised 5th / lowered 6th
    bool sharpA = false;  // position 10: raised 6th / lowered 7th

    CAlteration() = default;

    void setMajor();
    void setMinor();
    void setAllSharp();
    void setAllFlat();

    // Per chromatic position above the major tonic (0..11): the diatonic step offset above the
    // tonic's step and the alteration relative to the key signature.
    void getNotationTab(std::vector<int>& stepTab, std::vector<int>& alterTab) const;

    static QString getAlterIconPath(bool sharp, bool white);

    bool operator==(const CAlteration& o) const;
    bool operator!=(const CAlteration& o) const { return !(*this == o); }

    void serialize(CArchive& ar);

private:
    void setAll(bool c, bool d, bool f, bool g, bool a);
};
