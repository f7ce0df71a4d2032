#include "platform/mrvtune/systemTemplateEditor.h"

// The class is declared in its header; this file gives it its meta-object.
