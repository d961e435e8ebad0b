// Placeholder until this unit is written.
#include "screen/colour_scheme.h"
