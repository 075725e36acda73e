/*
 * Adjusts glibc's malloc through its own trim and option calls.
 */
#include "Heap.h"

#include <malloc.h>

void PlatformReleaseFreeHeap()
{
    malloc_trim(0);
}

void PlatformTuneHeap()
{
    mallopt(M_MXFAST, 0);
}
