#include "research/MusicDatasetNote.h"

#include "CArchive.h"

void MusicDatasetNote::serialize(CArchive& ar)
{
  // The record version is written for future formats; readers accept any value.
  int version = 1;
  serInt32(ar, version);
  serDouble(ar, start);
  serDouble(ar, end);
  serInt32(ar, pitch);
  serInt32(ar, velocity);
  serInt32(ar, instrument);
}
