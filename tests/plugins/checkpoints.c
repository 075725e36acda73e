/* A test plugin that drives the checkpoint functions of the table from the commands clients send,
 * e.g. "create -1 1 1 -650 760 11 5" (owner, world, sphere, x, y, z, radius, in the colour of the
 * last "tint R G B A") or "radius 0 7.5"; after each call it logs "[checkpoints] NAME CODE ...".
 * The checkpoint callbacks are logged as "[checkpoint-event] NAME ARGS". "trap EVENT" arms a trap:
 * on the next callback of that event (1 creation notice, 2 entered, 3 exited) the plugin deletes
 * the checkpoint it names and logs "[checkpoint-event] trapped EVENT CODE". */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

static PluginFuncs* s_pFuncs;

enum
{
    TRAP_NONE,
    TRAP_CREATED,
    TRAP_ENTERED,
    TRAP_EXITED,
};
static const char* const s_aszTrapNames[] = {"none", "created", "entered", "exited"};
static int s_nTrap = TRAP_NONE;
/* The colour the next create passes, unclamped. */
static int32_t s_anTint[4] = {255, 0, 0, 255};
/* Creation notices of checkpoints so far, and whether a fill is under way. */
static int s_nCreatedNotices;
static int s_bFilling;

static void Trip(int nEvent, int32_t checkpointId)
{
    if (s_nTrap != nEvent)
        return;
    s_nTrap = TRAP_NONE;
    uint32_t e = (uint32_t)s_pFuncs->DeleteCheckpoint(checkpointId);
    s_pFuncs->LogMessage("[checkpoint-event] trapped %s %u", s_aszTrapNames[nEvent], e);
}

static int32_t Create(const TestCommand* c)
{
    return s_pFuncs->CreateCheckpoint(ArgI32(c, 0), ArgI32(c, 1), (uint8_t)ArgI32(c, 2), ArgF32(c, 3), ArgF32(c, 4),
                                      ArgF32(c, 5), s_anTint[0], s_anTint[1], s_anTint[2], s_anTint[3], ArgF32(c, 6));
}

/* Creates checkpoints for everybody at the point until the pool refuses: the count, the last result
 * and its code, and the creation notices heard meanwhile. */
static void Fill(const TestCommand* c)
{
    int32_t nCount = 0, nId;
    int nNoticesBefore = s_nCreatedNotices;
    s_bFilling = 1;
    while ((nId = s_pFuncs->CreateCheckpoint(-1, 1, 0, ArgF32(c, 0), ArgF32(c, 1), ArgF32(c, 2), 1, 2, 3, 4, 1.0f)) >=
           0)
        ++nCount;
    s_bFilling = 0;
    uint32_t e = (uint32_t)s_pFuncs->GetLastPluginError();
    s_pFuncs->LogMessage("[checkpoints] fill %d %d %u %d", (int)nCount, (int)nId, e,
                         s_nCreatedNotices - nNoticesBefore);
}

/* Everything a plugin reads of a checkpoint in one line, each value with its code; outputs start at 7. */
static void LogInfo(int32_t id)
{
    int32_t r = 7, g = 7, b = 7, a = 7;
    float x = 7.0f, y = 7.0f, z = 7.0f;
    int nSphere = (int)s_pFuncs->IsCheckpointSphere(id);
    uint32_t eSphere = (uint32_t)s_pFuncs->GetLastPluginError();
    int nWorld = (int)s_pFuncs->GetCheckpointWorld(id);
    uint32_t eWorld = (uint32_t)s_pFuncs->GetLastPluginError();
    uint32_t eColour = (uint32_t)s_pFuncs->GetCheckpointColour(id, &r, &g, &b, &a);
    uint32_t ePos = (uint32_t)s_pFuncs->GetCheckpointPosition(id, &x, &y, &z);
    float fRadius = s_pFuncs->GetCheckpointRadius(id);
    uint32_t eRadius = (uint32_t)s_pFuncs->GetLastPluginError();
    int nOwner = (int)s_pFuncs->GetCheckpointOwner(id);
    uint32_t eOwner = (uint32_t)s_pFuncs->GetLastPluginError();
    s_pFuncs->LogMessage("[checkpoints] info sphere %d %u world %d %u colour %d %d %d %d %u pos %.2f %.2f %.2f %u "
                         "radius %.2f %u owner %d %u",
                         nSphere, eSphere, nWorld, eWorld, (int)r, (int)g, (int)b, (int)a, eColour, x, y, z, ePos,
                         fRadius, eRadius, nOwner, eOwner);
}

/* Runs one command; 0 for a name it does not know. */
static int Run(const TestCommand* c)
{
    const char* n = c->szName;
    int32_t id = ArgI32(c, 0);
    const TestNumberSetter aSetters[] = {
        {"world", s_pFuncs->SetCheckpointWorld, s_pFuncs->GetCheckpointWorld},
        {"playerworld", s_pFuncs->SetPlayerWorld, s_pFuncs->GetPlayerWorld}, /* playerworld PLAYER WORLD */
    };
    if (RunTestNumberSetter(s_pFuncs, "checkpoints", aSetters, (int)(sizeof(aSetters) / sizeof(aSetters[0])), c))
        return 1;
    if (strcmp(n, "tint") == 0)
    {
        for (int i = 0; i < 4; ++i)
            s_anTint[i] = ArgI32(c, i);
        s_pFuncs->LogMessage("[checkpoints] tint %d %d %d %d", (int)s_anTint[0], (int)s_anTint[1], (int)s_anTint[2],
                             (int)s_anTint[3]);
    }
    else if (strcmp(n, "create") == 0)
    {
        int nNoticesBefore = s_nCreatedNotices;
        int32_t nId = Create(c);
        uint32_t e = (uint32_t)s_pFuncs->GetLastPluginError();
        s_pFuncs->LogMessage("[checkpoints] create %d %u %d", (int)nId, e, s_nCreatedNotices - nNoticesBefore);
    }
    else if (strcmp(n, "fill") == 0)
        Fill(c);
    else if (strcmp(n, "delete") == 0)
        s_pFuncs->LogMessage("[checkpoints] delete %u", (unsigned)s_pFuncs->DeleteCheckpoint(id));
    else if (strcmp(n, "info") == 0)
        LogInfo(id);
    else if (strcmp(n, "colour") == 0)
        s_pFuncs->LogMessage("[checkpoints] colour %u",
                             (unsigned)s_pFuncs->SetCheckpointColour(id, ArgI32(c, 1), ArgI32(c, 2), ArgI32(c, 3),
                                                                     ArgI32(c, 4)));
    else if (strcmp(n, "pos") == 0)
        s_pFuncs->LogMessage("[checkpoints] pos %u", (unsigned)s_pFuncs->SetCheckpointPosition(id, ArgF32(c, 1),
                                                                                              ArgF32(c, 2), ArgF32(c, 3)));
    else if (strcmp(n, "radius") == 0)
        s_pFuncs->LogMessage("[checkpoints] radius %u", (unsigned)s_pFuncs->SetCheckpointRadius(id, ArgF32(c, 1)));
    else if (strcmp(n, "streamed") == 0)
    {
        int nResult = (int)s_pFuncs->IsCheckpointStreamedForPlayer(id, ArgI32(c, 1));
        s_pFuncs->LogMessage("[checkpoints] streamed %u %d", (unsigned)s_pFuncs->GetLastPluginError(), nResult);
    }
    else if (strcmp(n, "nulls") == 0) /* the getters with every output null */
    {
        uint32_t eColour = (uint32_t)s_pFuncs->GetCheckpointColour(id, NULL, NULL, NULL, NULL);
        uint32_t ePos = (uint32_t)s_pFuncs->GetCheckpointPosition(id, NULL, NULL, NULL);
        s_pFuncs->LogMessage("[checkpoints] nulls %u %u", eColour, ePos);
    }
    else if (strcmp(n, "trap") == 0)
    {
        s_nTrap = (id > TRAP_NONE && id <= TRAP_EXITED) ? id : TRAP_NONE;
        s_pFuncs->LogMessage("[checkpoints] trap %s", s_aszTrapNames[s_nTrap]);
    }
    else
        return 0;
    return 1;
}

static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    RunTestCommandText(s_pFuncs, "checkpoints", playerId, text, Run);
    return 1;
}

static void OnCheckpointEntered(int32_t checkpointId, int32_t playerId)
{
    s_pFuncs->LogMessage("[checkpoint-event] entered %d %d", (int)checkpointId, (int)playerId);
    Trip(TRAP_ENTERED, checkpointId);
}

static void OnCheckpointExited(int32_t checkpointId, int32_t playerId)
{
    s_pFuncs->LogMessage("[checkpoint-event] exited %d %d", (int)checkpointId, (int)playerId);
    Trip(TRAP_EXITED, checkpointId);
}

/* The fill's thousands of notices are counted, not logged. */
static void OnEntityPoolChange(int32_t poolType, int32_t entityId, uint8_t deleted)
{
    if (poolType != EntityPoolType_Checkpoint)
        return;
    if (!deleted)
        ++s_nCreatedNotices;
    if (s_bFilling)
        return;
    s_pFuncs->LogMessage("[checkpoint-event] pool %d %d", (int)entityId, (int)deleted);
    if (!deleted)
        Trip(TRAP_CREATED, entityId);
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    pCallbacks->OnCheckpointEntered = OnCheckpointEntered;
    pCallbacks->OnCheckpointExited = OnCheckpointExited;
    pCallbacks->OnEntityPoolChange = OnEntityPoolChange;
    return 1;
}
