/*
 * Stores the installed implementation in one atomic pointer, which is read and replaced as a
 * whole.
 */
#include "kernel/sound/SoundDialogs.h"

#include <atomic>

namespace {

std::atomic<SoundDialogs*> installed{nullptr};

} // namespace

void setSoundDialogs(SoundDialogs* dialogs)
{
    installed = dialogs;
}

SoundDialogs* soundDialogs()
{
    return installed;
}
