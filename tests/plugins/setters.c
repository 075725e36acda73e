/* A test plugin that drives the player setters of the function table from the commands clients send.
 * A command is a name and up to seven numbers, e.g. "money 0 500" or "camera 1 1 2 3 4 5 6"; the
 * first number is the player the call is made for. After each call the plugin logs the call's code
 * and what the matching getters return:
 *   "[setters] NAME CODE VALUES"
 * "redirect P PORT" sends player P to 127.0.0.1 at PORT with the texts "one", "" (NULL) and "three";
 * "selectall 0" sends every player back to class selection; "ping P" logs the code and the ping. */
#include "plugin/DruxPlugin.h"
#include "TestPlugin.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* Function table shared by the whole plugin: DruxPluginInit fills it before it installs
   OnPlayerCommand, which passes each command text on with Run as the handler. Run makes the call
   and then reads the state back through the same table, so each logged value is the one seen after
   the setter returned. */
static PluginFuncs* s_pFuncs;

/* Callers make the setter call inside the argument list, so it has finished and its code is in
   nCode before the getter runs here. The getter is passed in, which lets "speed" and "addspeed"
   share GetPlayerSpeed. */
static void LogVector(const char* szName, uint32_t nCode, int32_t playerId,
                      PluginError (*pfnGet)(int32_t, float*, float*, float*))
{
    /* Preset to 7 so that a getter that writes nothing shows as 7.000 7.000 7.000 instead of
       uninitialised memory. */
    float x = 7.0f, y = 7.0f, z = 7.0f;
    PluginError eGet = pfnGet(playerId, &x, &y, &z);
    /* The first number is the setter's code and the last is the getter's own, so a failure of
       either can be told apart. */
    s_pFuncs->LogMessage("[setters] %s %u %.3f %.3f %.3f %u", szName, nCode, x, y, z, (unsigned)eGet);
}

/* As in LogVector, the weapon call is already done when this starts; the weapons are then read
   back whole, not just the slot that was touched. */
static void LogWeapons(const char* szName, uint32_t nCode, int32_t playerId)
{
    int32_t slot;
    char szText[256];
    size_t nUsed = (size_t)snprintf(szText, sizeof(szText), "current %d %d slot %d:",
                                    (int)s_pFuncs->GetPlayerWeapon(playerId),
                                    (int)s_pFuncs->GetPlayerWeaponAmmo(playerId),
                                    (int)s_pFuncs->GetPlayerWeaponSlot(playerId));
    /* snprintf returns the length it wanted to write, so nUsed can pass the buffer size. With 250
       used and 8 more wanted it becomes 258 and the loop ends; without that check the remaining
       size would wrap round to a huge value. */
    for (slot = 0; slot < 10 && nUsed < sizeof(szText); ++slot)
        nUsed += (size_t)snprintf(szText + nUsed, sizeof(szText) - nUsed, " %d/%d",
                                  (int)s_pFuncs->GetPlayerWeaponAtSlot(playerId, slot),
                                  (int)s_pFuncs->GetPlayerAmmoAtSlot(playerId, slot));
    s_pFuncs->LogMessage("[setters] %s %u %s", szName, nCode, szText);
}

/* Runs one command; 0 for a name it does not know. */
static int Run(const TestCommand* c)
{
    const char* n = c->szName;
    int32_t p = ArgI32(c, 0);
    uint32_t e;
    /* Built on each call because its entries are read from s_pFuncs, which is only known at run
       time; a static array could not be initialised this way in C. */
    const TestNumberSetter aSetters[] = {
        {"score", s_pFuncs->SetPlayerScore, s_pFuncs->GetPlayerScore},
        {"world", s_pFuncs->SetPlayerWorld, s_pFuncs->GetPlayerWorld},
        {"team", s_pFuncs->SetPlayerTeam, s_pFuncs->GetPlayerTeam},
        {"skin", s_pFuncs->SetPlayerSkin, s_pFuncs->GetPlayerSkin},
        {"status", s_pFuncs->SetPlayerStatusByte, s_pFuncs->GetPlayerStatusByte},
        {"flag", s_pFuncs->SetPlayerFlagByte, s_pFuncs->GetPlayerFlagByte},
    };
    /* Non-zero means the table handled the command, so the chain below is skipped. */
    if (RunTestNumberSetter(s_pFuncs, "setters", aSetters, (int)(sizeof(aSetters) / sizeof(aSetters[0])), c))
        return 1;
    if (strcmp(n, "money") == 0 || strcmp(n, "givemoney") == 0)
    {
        /* The first letter is enough here, as only "money" and "givemoney" reach this line. */
        e = (uint32_t)(n[0] == 'm' ? s_pFuncs->SetPlayerMoney(p, ArgI32(c, 1))
                                   : s_pFuncs->GivePlayerMoney(p, ArgI32(c, 1)));
        s_pFuncs->LogMessage("[setters] %s %u %d", n, e, (int)s_pFuncs->GetPlayerMoney(p));
    }
    else if (strcmp(n, "health") == 0 || strcmp(n, "armour") == 0)
    {
        /* Only "health" and "armour" get here, so 'h' picks both the setter and the matching
           getter below. */
        int bHealth = n[0] == 'h';
        e = (uint32_t)(bHealth ? s_pFuncs->SetPlayerHealth(p, ArgF32(c, 1))
                               : s_pFuncs->SetPlayerArmour(p, ArgF32(c, 1)));
        s_pFuncs->LogMessage("[setters] %s %u %.1f", n, e,
                             bHealth ? s_pFuncs->GetPlayerHealth(p) : s_pFuncs->GetPlayerArmour(p));
    }
    else if (strcmp(n, "pos") == 0)
        LogVector(n, (uint32_t)s_pFuncs->SetPlayerPosition(p, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)), p,
                  s_pFuncs->GetPlayerPosition);
    else if (strcmp(n, "speed") == 0)
        LogVector(n, (uint32_t)s_pFuncs->SetPlayerSpeed(p, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)), p,
                  s_pFuncs->GetPlayerSpeed);
    else if (strcmp(n, "addspeed") == 0)
        LogVector(n, (uint32_t)s_pFuncs->AddPlayerSpeed(p, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3)), p,
                  s_pFuncs->GetPlayerSpeed);
    else if (strcmp(n, "heading") == 0)
    {
        e = (uint32_t)s_pFuncs->SetPlayerHeading(p, ArgF32(c, 1));
        s_pFuncs->LogMessage("[setters] %s %u %.3f", n, e, s_pFuncs->GetPlayerHeading(p));
    }
    else if (strcmp(n, "colour") == 0)
    {
        e = (uint32_t)s_pFuncs->SetPlayerColour(p, ArgU32(c, 1));
        /* Padded to eight hex digits, so a colour of 0xff logs as 000000ff. */
        s_pFuncs->LogMessage("[setters] %s %u %08x", n, e, (unsigned)s_pFuncs->GetPlayerColour(p));
    }
    else if (strcmp(n, "alpha") == 0)
    {
        e = (uint32_t)s_pFuncs->SetPlayerAlpha(p, ArgI32(c, 1), ArgU32(c, 2));
        s_pFuncs->LogMessage("[setters] %s %u %d", n, e, (int)s_pFuncs->GetPlayerAlpha(p));
    }
    else if (strcmp(n, "option") == 0)
    {
        /* The cast keeps the low eight bits, so a value of 256 is sent as 0. */
        e = (uint32_t)s_pFuncs->SetPlayerOption(p, ArgI32(c, 1), (uint8_t)ArgI32(c, 2));
        s_pFuncs->LogMessage("[setters] %s %u %d", n, e, (int)s_pFuncs->GetPlayerOption(p, ArgI32(c, 1)));
    }
    else if (strcmp(n, "sequence") == 0)
        s_pFuncs->LogMessage("[setters] %s %u", n,
                             (unsigned)s_pFuncs->SetPlayerSequence(p, ArgI32(c, 1), ArgI32(c, 2)));
    else if (strcmp(n, "weapon") == 0)
        LogWeapons(n, (uint32_t)s_pFuncs->SetPlayerWeapon(p, ArgI32(c, 1), ArgI32(c, 2)), p);
    else if (strcmp(n, "give") == 0)
        LogWeapons(n, (uint32_t)s_pFuncs->GivePlayerWeapon(p, ArgI32(c, 1), ArgI32(c, 2)), p);
    else if (strcmp(n, "slot") == 0)
        LogWeapons(n, (uint32_t)s_pFuncs->SetPlayerWeaponSlot(p, ArgI32(c, 1)), p);
    else if (strcmp(n, "remove") == 0)
        LogWeapons(n, (uint32_t)s_pFuncs->RemovePlayerWeapon(p, ArgI32(c, 1)), p);
    else if (strcmp(n, "removeall") == 0)
        LogWeapons(n, (uint32_t)s_pFuncs->RemoveAllPlayerWeapons(p), p);
    else if (strcmp(n, "camera") == 0)
    {
        /* Uses all seven numbers: "camera 1 1 2 3 4 5 6" passes player 1, then 1 2 3 and 4 5 6.
           The log shows the lock state, not the coordinates. */
        e = (uint32_t)s_pFuncs->SetPlayerCameraPosition(p, ArgF32(c, 1), ArgF32(c, 2), ArgF32(c, 3), ArgF32(c, 4),
                                                        ArgF32(c, 5), ArgF32(c, 6));
        s_pFuncs->LogMessage("[setters] %s %u %d", n, e, (int)s_pFuncs->IsPlayerCameraLocked(p));
    }
    else if (strcmp(n, "restore") == 0)
    {
        e = (uint32_t)s_pFuncs->RestorePlayerCamera(p);
        s_pFuncs->LogMessage("[setters] %s %u %d", n, e, (int)s_pFuncs->IsPlayerCameraLocked(p));
    }
    else if (strcmp(n, "spectate") == 0)
    {
        e = (uint32_t)s_pFuncs->SetPlayerSpectateTarget(p, ArgI32(c, 1));
        s_pFuncs->LogMessage("[setters] %s %u %d", n, e, (int)s_pFuncs->GetPlayerSpectateTarget(p));
    }
    else if (strcmp(n, "ping") == 0)
    {
        /* The ping is the return value, so the code has to come from GetLastPluginError. The call
           stands on its own line because C leaves the order of argument evaluation open, and the
           error could otherwise be read before the ping call. */
        int32_t nPing = s_pFuncs->GetPlayerPing(p);
        s_pFuncs->LogMessage("[setters] %s %u %d", n, (unsigned)s_pFuncs->GetLastPluginError(), (int)nPing);
    }
    else if (strcmp(n, "selectall") == 0)
        s_pFuncs->LogMessage("[setters] %s %u", n, (unsigned)s_pFuncs->ForceAllPlayersSelect());
    else if (strcmp(n, "redirect") == 0)
        s_pFuncs->LogMessage("[setters] %s %u", n,
                             (unsigned)s_pFuncs->RedirectPlayerToServer(p, "127.0.0.1", ArgU32(c, 1), "one", NULL,
                                                                        "three"));
    else
        return 0;
    /* Reached for every known name, even when the plugin call returned an error: that code is only
       logged. */
    return 1;
}

/* playerId is the sender, while Run acts on the player named by the command's first number, so one
   client can drive another. The return value is 1 whether or not Run knew the command. */
static uint8_t OnPlayerCommand(int32_t playerId, const char* text)
{
    RunTestCommandText(s_pFuncs, "setters", playerId, text, Run);
    return 1;
}

DRUX_PLUGIN_EXPORT uint32_t DruxPluginInit(PluginFuncs* pFuncs, PluginCallbacks* pCallbacks, PluginInfo* pInfo)
{
    /* Must come before the callback is set, since everything the callback leads to goes through
       s_pFuncs. */
    s_pFuncs = StartTestPlugin(pFuncs, pInfo);
    pCallbacks->OnPlayerCommand = OnPlayerCommand;
    return 1;
}
