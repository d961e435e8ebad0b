// Placeholder until this unit is written.
#include "platform/terminal.h"
