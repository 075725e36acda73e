/*
 * Reduces console events to one flag store and does no shutdown work itself.
 */
#include "ConsoleCtrl.h"

#include "core/Globals.h"

bool ConsoleCtrlHandler(u32 dwCtrlType)
{
    switch (dwCtrlType)
    {
    case 0: case 1: case 2: case 5: case 6:
        g_bQuitRequested.store(1);
        return true;
    default:
        return false;
    }
}
