#pragma once
// Document-wide settings of the tone assignment: the volume threshold factor and the
// sharpness, which picks the segmentation level of the onset values the assignment works on.
class CArchive;

class NeuroRecogParams {
public:
    static constexpr int NumSharpnessLevels = 5;

    NeuroRecogParams() = default;

    // Loading puts the record into its valid range (see makeValid).
    void serialize(CArchive& ar);

    // The sharpness lies in 0..4 and the factor is a finite number.
    bool isValid() const;
    // Clamps the sharpness into 0..4; a factor that is no finite number becomes 1.
    void makeValid();

    double volThreshF = 1.0;
    int sharpness = 2;
};

bool operator==(const NeuroRecogParams& a, const NeuroRecogParams& b);
bool operator!=(const NeuroRecogParams& a, const NeuroRecogParams& b);
