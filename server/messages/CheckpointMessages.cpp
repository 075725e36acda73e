#include "messages/CheckpointMessages.h"

#include "messages/BlockFields.h"
