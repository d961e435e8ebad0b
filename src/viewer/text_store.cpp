// Placeholder until this unit is written.
#include "viewer/text_store.h"
