// Placeholder until this unit is written.
#include "platform/child_program.h"
