#pragma once
// Memory that runs out while a long recording is analysed, on demand. The real limit needs
// recordings of an hour and gigabytes of memory, so the analysis passes named points where
// its structures grow with the recording's length, on the calling thread and on worker
// threads alike, and a test can make the next pass of one point throw std::bad_alloc just
// as a full memory would there.

namespace memoryFault {

// Throws std::bad_alloc when `point` is armed, and disarms it.
void pass(const char* point);

// The next pass of `point` (a name compared by its text) throws; nullptr disarms.
void arm(const char* point);

} // namespace memoryFault
