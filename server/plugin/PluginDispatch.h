// The lock and stop rules of the plugin events (used by the one dispatcher in CPluginManager).
#pragma once

#include "platform/Types.h"

/// How the dispatcher holds one of an event's entities.
enum class PluginLockScope : u8
{
    None,       // not locked
    PerCall,    // locked around each plugin's call
    OnceAround, // locked once before the walk and released after it
};

/// When a per-call entity ends the walk, tested right after its own unlock.
enum class PluginStopTest : u8
{
    Never,
    Marked,       // destroyed by the unlock, or marked (still held elsewhere)
    Destroyed,    // only when this unlock destroyed it
    BecameMarked, // destroyed, or marked during this walk (an entity already on its way out lets it go on)
};

struct PluginEventRule
{
    PluginLockScope eFirstLock;
    PluginStopTest eFirstStop;
    PluginLockScope eSecondLock;
    PluginStopTest eSecondStop;
    bool bUnlockSecondFirst; // the second entity is the player, which is released first
    bool bStopAtRefusal;     // the first plugin that returns 0 ends the walk
};

// No entity: every plugin that handles the event is called.
constexpr PluginEventRule PLUGIN_RULE_NO_ENTITY = {PluginLockScope::None, PluginStopTest::Never,
                                                   PluginLockScope::None, PluginStopTest::Never, false, false};
// The server-initialise event: the first refusal ends it.
constexpr PluginEventRule PLUGIN_RULE_INITIALISE = {PluginLockScope::None, PluginStopTest::Never,
                                                    PluginLockScope::None, PluginStopTest::Never, false, true};
// Lock, call, unlock per plugin; a plugin that deleted the entity ends the walk.
constexpr PluginEventRule PLUGIN_RULE_PER_CALL = {PluginLockScope::PerCall, PluginStopTest::Marked,
                                                  PluginLockScope::None, PluginStopTest::Never, false, false};
// Raised from the destructor, where the entity is already marked: every plugin hears it.
constexpr PluginEventRule PLUGIN_RULE_PER_CALL_UNTIL_DESTROYED = {
    PluginLockScope::PerCall, PluginStopTest::Destroyed, PluginLockScope::None, PluginStopTest::Never, false, false};
// Held once around the walk, which never stops early; the final unlock may destroy.
constexpr PluginEventRule PLUGIN_RULE_ONCE_AROUND = {PluginLockScope::OnceAround, PluginStopTest::Never,
                                                     PluginLockScope::None, PluginStopTest::Never, false, false};
// The first entity per call (stops the walk when marked), the second held once around the walk.
constexpr PluginEventRule PLUGIN_RULE_PER_CALL_SECOND_ONCE = {
    PluginLockScope::PerCall, PluginStopTest::Marked, PluginLockScope::OnceAround, PluginStopTest::Never, false, false};
// Player and vehicle per call, locked in that order and released player first; either ends the walk.
constexpr PluginEventRule PLUGIN_RULE_TWO_PER_CALL = {PluginLockScope::PerCall, PluginStopTest::Marked,
                                                      PluginLockScope::PerCall, PluginStopTest::Marked, false, false};
// Pickup and player per call, locked in that order and released player first; either ends the walk.
constexpr PluginEventRule PLUGIN_RULE_TWO_PER_CALL_PLAYER_SECOND = {
    PluginLockScope::PerCall, PluginStopTest::Marked, PluginLockScope::PerCall, PluginStopTest::Marked, true, false};
// Leaving a vehicle: the player ends the walk only when its unlock destroyed it; the vehicle when it was
// deleted during the walk, so the exits raised from a vehicle's own destruction reach every plugin.
constexpr PluginEventRule PLUGIN_RULE_EXIT_VEHICLE = {PluginLockScope::PerCall, PluginStopTest::Destroyed,
                                                      PluginLockScope::PerCall, PluginStopTest::BecameMarked,
                                                      false, false};

/// A flag argument reaches plugins as exactly 0 or 1.
inline u8 ToFlag(u32 dwValue)
{
    return dwValue != 0 ? 1 : 0;
}

/// Terminates a plugin-writable text buffer at its last byte.
inline void TerminateText(char* szBuffer, u32 nSize)
{
    if (szBuffer && nSize > 0)
        szBuffer[nSize - 1] = '\0';
}
