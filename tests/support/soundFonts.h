#pragma once
// The General MIDI SoundFonts that tests and benchmarks play their recordings with.

#include <QFileInfo>
#include <QList>
#include <QString>

namespace noteRecording {

// The General MIDI SoundFonts the recordings are played with. Each is named by its own file, which
// a package of tools/packages.txt installs; none is chosen by what else is installed, since the
// system's default font (default-GM.sf2) changes with the other packages and so would the
// recordings.
enum class Font {
    TimGM6mb, // the project's own font: small, the one the expected notes were first checked with
    CsoundGM, // csound's General MIDI bank: other instrument sounds
    FluidR3,  // FluidR3_GM: a large bank, pianos with strong upper partials
};

inline const QList<Font>& allFonts()
{
    static const QList<Font> fonts{Font::TimGM6mb, Font::CsoundGM, Font::FluidR3};
    return fonts;
}

// The font's file and the Debian package that installs it.
struct FontFile {
    const char* path;
    const char* package;
};

inline FontFile fontFile(Font font)
{
    switch (font) {
    case Font::TimGM6mb:
        return {"/usr/share/sounds/sf2/TimGM6mb.sf2", "timgm6mb-soundfont"};
    case Font::CsoundGM:
        return {"/usr/share/sounds/sf2/sf_GMbank.sf2", "csound-soundfont"};
    case Font::FluidR3:
        return {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "fluid-soundfont-gm"};
    }
    return {"", ""};
}

inline QString fontPath(Font font)
{
    return QString::fromLatin1(fontFile(font).path);
}

// A short name for test names and figures.
inline QString fontName(Font font)
{
    return QFileInfo(fontPath(font)).completeBaseName();
}

// Empty when the font's file is there; else what is missing and which package brings it.
inline QString missingFont(Font font)
{
    if (QFileInfo(fontPath(font)).isFile())
        return QString();
    return QStringLiteral("the SoundFont %1 is missing: tools/install-deps installs it (package %2)")
        .arg(fontPath(font), QString::fromLatin1(fontFile(font).package));
}

} // namespace noteRecording
