#include "platform/mrvtune/mrvtuneObject.h"

// The class is declared in its header; this file gives it its meta-object.
