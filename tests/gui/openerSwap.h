#pragma once
// Puts another program in place of the desktop's file opener for one test, and the desktop's
// back afterwards, also when the test stops at a failed assertion.

#include "gui/managers/DesktopOpener.h"

#include <QString>

struct OpenerSwap
{
    QString previous = DesktopOpener::openerProgram();
    explicit OpenerSwap(const QString& program) { DesktopOpener::setOpenerProgram(program); }
    ~OpenerSwap() { DesktopOpener::setOpenerProgram(previous); }
    OpenerSwap(const OpenerSwap&) = delete;
    OpenerSwap& operator=(const OpenerSwap&) = delete;
};
