#include "kernel/recogDoc/RecogDocCom.h"

// The channel has no code of its own: its signals are generated, and the answers come from
// whoever connects to them.
