// The pickup writers. Numbers are big-endian; positions and rotations in blocks are reversed.
#pragma once

#include "math/Quaternion.h"
#include "math/Vector.h"
#include "messages/Recipient.h"
#include "network/MessageCatalogue.h"
#include "platform/Types.h"
