/* A test plugin that moves and turns objects through the function table on the commands clients
 * send, e.g. "moveto 0 -640 760 10 1000". After each call it logs the call's code and what the
 * getters read back:
 *   "[objectmotion] NAME CODE X Y Z CODE"                              (moves and positions)
 *   "[objectmotion] NAME CODE X Y Z W CODE euler AX AY AZ CODE"        (rotations)
 * "create X Y Z" makes an object of model 1337 in world 1; "missing ID" calls every motion function
 * on an id without an object and logs their codes and the outputs the getters left. */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define OBJECT_MODEL 1337

static PluginFuncs* s_pFuncs;

static void LogPosition(const char* n, uint32_t e, int32_t o)
{
    float x = 7.0f, y = 7.0f, z = 7.0f;
    uint32_t eGet = (uint32_t)s_pFuncs->GetObjectPosition(o, &x, &y, &z);
    s_pFuncs->LogMessage("[objectmotion] %s %u %.4f %.4f %.4f %u", n, e, x, y, z, eGet);
}

static void LogRotation(const char* n, uint32_t e, int32_t o)
{
    float x = 7.0f, y = 7.0f, z = 7.0f, w = 7.0f, ax = 7.0f, ay = 7.0f, az = 7.0f;
    uint32_t eGet = (uint32_t)s_pFuncs->GetObjectRotation(o, &x, &y, &z, &w);
    uint32_t eEuler = (uint32_t)s_pFuncs->GetObjectRotationEuler(o, &ax, &ay, &az);
    s_pFuncs->LogMessage("[objectmotion] %s %u %.4f %.4f %.4f %.4f %u euler %.4f %.4f %.4f %u", n, e, x, y, z, w, eGet,
                         ax, ay, az, eEuler);
}

/* Every motion function on an id that names no object: ten codes, then the getters' outputs. */
static void LogMissing(int32_t o)
{
    float p[3] = {7.0f, 7.0f, 7.0f}, q[4] = {7.0f, 7.0f, 7.0f, 7.0f}, a[3] = {7.0f, 7.0f, 7.0f};
    uint32_t e[10];
    e[0] = (uint32_t)s_pFuncs->MoveObjectTo(o, 1.0f, 2.0f, 3.0f, 1000);
    e[1] = (uint32_t)s_pFuncs->MoveObjectBy(o, 1.0f, 2.0f, 3.0f, 1000);
    e[2] = (uint32_t)s_pFuncs->SetObjectPosition(o, 1.0f, 2.0f, 3.0f);
    e[3] = (uint32_t)s_pFuncs->GetObjectPosition(o, &p[0], &p[1], &p[2]);
    e[4] = (uint32_t)s_pFuncs->RotateObjectTo(o, 0.0f, 0.0f, 0.0f, 1.0f, 1000);
    e[5] = (uint32_t)s_pFuncs->RotateObjectToEuler(o, 0.0f, 0.0f, 1.0f, 1000);
    e[6] = (uint32_t)s_pFuncs->RotateObjectBy(o, 0.0f, 0.0f, 0.0f, 1.0f, 1000);
    e[7] = (uint32_t)s_pFuncs->RotateObjectByEuler(o, 0.0f, 0.0f, 1.0f, 1000);
    e[8] = (uint32_t)s_pFuncs->GetObjectRotation(o, &q[0], &q[1], &q[2], &q[3]);
    e[9] = (uint32_t)s_pFuncs->GetObjectRotationEuler(o, &a[0], &a[1], &a[2]);
    s_pFuncs->LogMessage("[objectmotion] missing %u %u %u %u %u %u %u %u %u %u last %u "
                         "outs %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f",
                         e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9],
                         (unsigned)s_pFuncs->GetLastPluginError(), p[0], p[1], p[2], q[0], q[1], q[2], q[3], a[0], a[1],
                         a[2]);
}

/* Runs one command; 0 for a name it does not know. */
static int Run(const TestCommand* c)
{
    const char* n = c->szName;
    int32_t o = ArgI32(c, 0);
    if (strcmp(n, "create") == 0)
    {
        int32_t nId = s_pFuncs->CreateObject(OBJECT_MODEL, 1, ArgF32(c, 0), ArgF32(c, 1), ArgF32(c, 2), 255);
        s_pFuncs->LogMessage("[objectmotion] %s %d %u", n, (int)nId, (unsigned)s_pFuncs->GetLastPluginError());
    }
    else if (strcmp(n, "moveto") == 0)
        LogPosition(n, (uint32_t)s_pFuncs->MoveObjectTo(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgI32(c, 4)), o);
    else if (strcmp(n, "moveby") == 0)
        LogPosition(n, (uint32_t)s_pFuncs->MoveObjectBy(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgI32(c, 4)), o);
    else if (strcmp(n, "setpos") == 0)
        LogPosition(n, (uint32_t)s_pFuncs->SetObjectPosition(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)), o);
    else if (strcmp(n, "pos") == 0)
        LogPosition(n, 0, o);
    else if (strcmp(n, "rotto") == 0)
        LogRotation(n,
                    (uint32_t)s_pFuncs->RotateObjectTo(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgF32(c, 4),
                                                       ArgI32(c, 5)),
                    o);
    else if (strcmp(n, "rottoeuler") == 0)
        LogRotation(
            n, (uint32_t)s_pFuncs->RotateObjectToEuler(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgI32(c, 4)), o);
    else if (strcmp(n, "rotby") == 0)
        LogRotation(n,
                    (uint32_t)s_pFuncs->RotateObjectBy(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgF32(c, 4),
                                                       ArgI32(c, 5)),
                    o);
    else if (strcmp(n, "rotbyeuler") == 0)
        LogRotation(
            n, (uint32_t)s_pFuncs->RotateObjectByEuler(o, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgI32(c, 4)), o);
    else if (strcmp(n, "rot") == 0)
        LogRotation(n, 0, o);
    else if (strcmp(n, "missing") == 0)
        LogMissing(o);
    else
        return 0;
    return 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    RunTestCommandText(s_pFuncs, "objectmotion", playerId, text, Run);
    return 1;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    return 1;
}
