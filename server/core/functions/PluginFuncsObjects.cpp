// Table slots 254 to 261 and 272 to 275: creating and deleting objects, their model, world, alpha and flag bits.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"

#include <cstdint>

void BindObjectPluginFuncs(PluginFuncs* /*pFuncs*/)
{
}
