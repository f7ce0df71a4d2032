#pragma once
// How often the score starts a held note again: a note held two seconds or more is one note,
// whatever the instrument's sound does while it lasts.

#include "roadPieces.h"
#include "roadTools.h"

#include <algorithm>

namespace roadPieces {

// The most score notes of a held note's pitch that start inside it, past its first sixteenth
// and before its last, the score moved by `shift` quarter notes; -1 when no written note is held
// `heldSeconds` or more.
inline int heldExtraOnsets(const Piece& piece, const road::Score& score, int shift = 0, double heldSeconds = 2.0)
{
    int most = -1;
    if (piece.tempo <= 0)
        return most;
    for (const Written& w : piece.notes) {
        if (piece.seconds(w.beat + w.beats) - piece.seconds(w.beat) < heldSeconds)
            continue;
        const int inside = int(std::count_if(score.notes.begin(), score.notes.end(), [&](const road::ScoreNote& n) {
            const double at = n.start + shift;
            return n.pitch == w.pitch && at > w.beat + 0.25 && at < w.beat + w.beats - 0.25;
        }));
        most = std::max(most, inside);
    }
    return most;
}

} // namespace roadPieces
