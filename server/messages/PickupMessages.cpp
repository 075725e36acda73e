#include "messages/PickupMessages.h"

#include "messages/BlockFields.h"
