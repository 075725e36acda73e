// Table slots 241 to 253: creating, deleting, reading and changing checkpoints.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"

#include <cstdint>

void BindCheckpointPluginFuncs(PluginFuncs* /*pFuncs*/)
{
}
