#pragma once
// An entry of the tune library's table, typed as the function the front end calls through it.

#include "platform/mrvtune/mrvtuneLibrary.h"

namespace TuneTest {

template <typename F>
F* entry(int index)
{
    return reinterpret_cast<F*>(MrvTune::builtinEntry(index));
}

} // namespace TuneTest
