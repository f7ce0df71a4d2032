#include "platform/mrvtunedialogs/systemTemplateEditor.h"

// The class is declared in its header; this file gives it its meta-object.
