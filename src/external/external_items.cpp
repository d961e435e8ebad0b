// Placeholder until this unit is written.
#include "external/external_items.h"
