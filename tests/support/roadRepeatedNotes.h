#pragma once
// How many strokes of a re-struck note the score keeps: a note struck again right after itself
// is a note of its own each time, however quickly the strokes follow.

#include "roadPieces.h"
#include "roadTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace roadPieces {

// Written notes met by a score note of their pitch closer than a sixteenth, the score moved by
// `shift` quarter notes; each score note meets one written note.
inline int placedNotes(const std::vector<Written>& written, const road::Score& score, int shift)
{
    std::vector<bool> used(score.notes.size(), false);
    int placed = 0;
    for (const Written& w : written) {
        for (size_t i = 0; i < score.notes.size(); ++i) {
            const road::ScoreNote& n = score.notes[i];
            if (!used[i] && n.pitch == w.pitch && std::abs(n.start + shift - w.beat) < 0.25 - 1e-9) {
                used[i] = true;
                ++placed;
                break;
            }
        }
    }
    return placed;
}

// The shift by whole beats, up to two bars either way, that places the most written notes (the
// smallest of equal ones): a pickup the score writes as a full bar shifts the score, not the music.
inline int bestShift(const std::vector<Written>& written, const road::Score& score)
{
    int best = -1, bestShift = 0;
    for (int shift = -8; shift <= 8; ++shift) {
        const int placed = placedNotes(written, score, shift);
        if (placed > best || (placed == best && std::abs(shift) < std::abs(bestShift))) {
            best = placed;
            bestShift = shift;
        }
    }
    return bestShift;
}

// The written notes of runs of re-struck notes: those whose pitch starts again where they end, and
// those that start where a note of their pitch ends.
inline std::vector<Written> restrikes(const Piece& piece)
{
    const auto follows = [](const Written& a, const Written& b) {
        return a.pitch == b.pitch && std::abs(a.beat + a.beats - b.beat) < 1e-9;
    };
    std::vector<Written> out;
    for (const Written& w : piece.notes)
        if (std::any_of(piece.notes.begin(), piece.notes.end(),
                        [&](const Written& other) { return follows(w, other) || follows(other, w); }))
            out.push_back(w);
    std::stable_sort(out.begin(), out.end(), [](const Written& a, const Written& b) { return a.beat < b.beat; });
    return out;
}

// The strokes of the piece's runs of re-struck notes that the score, moved by `shift` quarter
// notes, starts within a sixteenth with a note of their pitch.
inline int keptStrokes(const Piece& piece, const road::Score& score, int shift = 0)
{
    return placedNotes(restrikes(piece), score, shift);
}

} // namespace roadPieces
