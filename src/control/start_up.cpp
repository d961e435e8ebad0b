// Placeholder until this unit is written.
#include "control/start_up.h"
