// Placeholder until this unit is written.
#include "viewer/paging.h"
