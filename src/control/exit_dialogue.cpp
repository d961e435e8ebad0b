// Placeholder until this unit is written.
#include "control/exit_dialogue.h"
