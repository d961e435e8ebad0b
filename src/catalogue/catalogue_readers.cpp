// Placeholder until this unit is written.
#include "catalogue/catalogue_readers.h"
