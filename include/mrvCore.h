#pragma once
// Umbrella header of the core utilities.

#include "ERR.h"
#include "numTools.h"
#include "statTools.h"
#include "sysTools.h"
#include "CBackgrWorkProt.h"
#include "CArchive.h"
#include "valueCodes.h"
#include "rational.h"
#include "interpolation.h"
#include "identity.h"
#include "textTools.h"
#include "fileTools.h"
