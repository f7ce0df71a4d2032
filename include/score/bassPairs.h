#pragma once
// The bass–chord pair of a fast pulse. Ragtime, stride and march accompaniments strike the
// bass on one beat and a chord without it on the next; at a fast pulse a musician counts the
// pair as one beat ("oom-pah"), while the onsets alone are as strong on the chords as on the
// bass and keep the tracker at the pulse. Where the lowest struck pitch of a fast pulse
// alternates between bass and chord, every second beat, the one with the bass, is the beat.
// The beat table then tracks again with beats banned near the chords (BeatTable.cpp).

#include <vector>

class OnsetValues;

namespace bassPairs {

// The lowest pitch index with an onset in a segment that starts within `window` samples of
// each beat; -1 where no segment with an onset starts there.
std::vector<int> lowestStruckPitches(const OnsetValues& onsets, const std::vector<int>& beats, int window);

// The parity (0 or 1) of the beats that carry the bass when the lowest struck pitch
// alternates between bass and chord; -1 when it does not.
int bassParity(const std::vector<int>& lowest);

} // namespace bassPairs
