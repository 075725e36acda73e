// Table slots 262 to 271: moving and turning objects at once or over time, their position and rotation.
#include "core/functions/PluginFuncTable.h"

#include "core/Core.h"
#include "core/functions/PluginCoreAccess.h"

#include <cstdint>

void BindObjectMotionPluginFuncs(PluginFuncs* /*pFuncs*/)
{
}
