// Placeholder until this unit is written.
#include "screen/help_screen.h"
