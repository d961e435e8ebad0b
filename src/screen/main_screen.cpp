// Placeholder until this unit is written.
#include "screen/main_screen.h"
