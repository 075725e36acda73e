#include "Heap.h"

#include <malloc.h>

void PlatformReleaseFreeHeap()
{
    malloc_trim(0);
}
