#include "tests/fakeUpdater/FakeUpdater.h"
