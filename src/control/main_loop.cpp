// Placeholder until this unit is written.
#include "control/main_loop.h"
