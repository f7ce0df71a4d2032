#pragma once
// The answers the tune-library front end needs from the widgets it is given (ScoreSoundWidgets in
// ScoreSound.h): they need Qt Widgets and so come from the widget library.

namespace MrvHelper {

// Installs them; a program with a GUI calls it once at start, before the first sound menu or
// configuration dialog. Calling it again changes nothing.
void installScoreSoundWidgets();

} // namespace MrvHelper
