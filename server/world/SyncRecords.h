// The sync records live with the messages that carry them; the world reaches them by this name too.
#pragma once

#include "messages/SyncRecords.h"
