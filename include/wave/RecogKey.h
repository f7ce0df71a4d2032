#pragma once

#include <QString>
#include <vector>

class CMusicKey;

// A recognised key: major or minor with a signature of -6..6 fifths (negative = flats).
class RecogKey
{
public:
    enum KeyType { Major = 0, Minor = 1 };

    int keyType = Major;  // other values name no scale
    int fifths = 0;

    RecogKey() = default;
    RecogKey(int keyType, int fifths) : keyType(keyType), fifths(fifths) {}

    // Pitch class of the tonic (C = 0).
    int getTone0() const;
    // Scale pitch classes, tonic first, with their weights (minor: 0.75 for the two sevenths).
    void getKeyTones(std::vector<int>& tones, std::vector<double>* weights = nullptr) const;
    // German name with the signature, e.g. "Es-Dur (3b)", "fis-Moll (3#)".
    QString getString() const;

    void toMusicKey(CMusicKey& key) const;
    void fromMusicKey(const CMusicKey& key);

    // The 26 candidate keys: major -6..6, then minor -6..6 (also the tie-break order).
    static void buildKeyVector(std::vector<RecogKey>& keys);

    bool operator==(const RecogKey& o) const { return keyType == o.keyType && fifths == o.fifths; }
    bool operator!=(const RecogKey& o) const { return !(*this == o); }
};
