// Table slots 225 to 240: creating, deleting, reading and changing pickups.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"

#include <cstdint>

void BindPickupPluginFuncs(PluginFuncs* /*pFuncs*/)
{
}
