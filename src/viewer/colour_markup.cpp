// Placeholder until this unit is written.
#include "viewer/colour_markup.h"
