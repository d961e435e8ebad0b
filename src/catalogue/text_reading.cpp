// Placeholder until this unit is written.
#include "catalogue/text_reading.h"
