#include "messages/ObjectMessages.h"

#include "messages/BlockFields.h"
