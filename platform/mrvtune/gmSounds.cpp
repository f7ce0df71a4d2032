/*
 * Names the General MIDI sound set for menus and descriptions. Group names and the drum-kit name
 * are German source texts, and the program names are English. Each is passed through
 * QCoreApplication::translate under one context at call time, so the user sees the loaded
 * catalogue's language when it has an entry and the source text when it has none. The tables are
 * indexed directly by group or program number after a range check.
 */
#include "platform/mrvtune/gmSounds.h"

#include <QCoreApplication>

namespace MrvTune {

namespace {

// Must equal the context literal in every QT_TRANSLATE_NOOP below, or translate() finds no
// catalogue entry and returns the German source text.
const char* const CONTEXT = "MrvTune::gmSounds";

// QT_TRANSLATE_NOOP only marks the texts for extraction and leaves the plain literals in the
// array; translation happens in gmGroupName().
const char* const GROUPS[GM_GROUPS] = {
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Klaviere"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Chromatische Perkussion"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Orgeln"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Gitarren"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Bässe"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Streicher"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Ensembles"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Blechbläser"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Rohrblattinstrumente"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Flöten"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Synthesizer-Lead"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Synthesizer-Flächen"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Synthesizer-Effekte"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Ethnische Instrumente"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Perkussives"),
  QT_TRANSLATE_NOOP("MrvTune::gmSounds", "Geräuscheffekte"),
};

// The standard General MIDI program names; musicians know them in this form.
const char* const PROGRAMS[128] = {
  "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
  "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavinet",
  "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone", "Tubular Bells",
  "Dulcimer",
  "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ", "Accordion",
  "Harmonica", "Tango Accordion",
  "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)",
  "Electric Guitar (clean)", "Electric Guitar (muted)", "Overdriven Guitar", "Distortion Guitar",
  "Guitar Harmonics",
  "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass",
  "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2",
  "Violin", "Viola", "Cello", "Contrabass", "Tremolo Strings", "Pizzicato Strings",
  "Orchestral Harp", "Timpani",
  "String Ensemble 1", "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs",
  "Voice Oohs", "Synth Voice", "Orchestra Hit",
  "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1",
  "Synth Brass 2",
  "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon",
  "Clarinet",
  "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
  "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)",
  "Lead 5 (charang)", "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)",
  "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)",
  "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
  "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)",
  "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)",
  "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
  "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom", "Synth Drum",
  "Reverse Cymbal",
  "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring", "Helicopter",
  "Applause", "Gunshot",
};

} // namespace

// Group 0..15 indexes GROUPS directly; anything else gives an empty string instead of reading past
// the array.
QString gmGroupName(int group)
{
  if (group < 0 || group >= GM_GROUPS)
    return QString();
  return QCoreApplication::translate(CONTEXT, GROUPS[group]);
}

// Program 0..127 indexes PROGRAMS; other numbers, including the percussion program 129, give an
// empty string.
QString gmProgramName(int program)
{
  if (program < 0 || program > 127)
    return QString();
  return QCoreApplication::translate(CONTEXT, PROGRAMS[program]);
}

QString gmPercussionName()
{
  return QCoreApplication::translate(CONTEXT, "Schlagzeug");
}

// A program maps to its group by integer division by 8, so program 42 gives group 5 and program 73
// gives group 9; a program of 128..135 gives group 16 and so an empty name.
QString gmSoundGroupName(int program, bool percussion)
{
  return percussion ? gmPercussionName() : gmGroupName(program / GM_PROGRAMS_PER_GROUP);
}

} // namespace MrvTune
