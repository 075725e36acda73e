// The built-in handling table: rules 1 to 30 of every built-in model 130 to 236.
#include "world/VehiclePool.h"

f64 GetBuiltInHandlingValue(i32 /*nModel*/, i32 /*nRule*/)
{
    return 0.0;
}
