// Event dispatch: every Notify operation, generated from the one event list, runs through one dispatcher.
#include "plugin/PluginDispatch.h"
#include "plugin/PluginManager.h"
#include "refcounter/EntityLock.h"

#include <type_traits>

// The event list and the callback table must agree slot for slot.
enum : i32
{
#define PLUGIN_EVENT(result, name, rule, params, first, second, hook, args) PluginEventIndex_##name,
#include "plugin/PluginEventList.h"
#undef PLUGIN_EVENT
    PLUGIN_EVENT_COUNT
};
static_assert(static_cast<i32>(PLUGIN_EVENT_COUNT) == static_cast<i32>(DRUX_PLUGIN_CALLBACK_COUNT), "one event per callback slot");
#define PLUGIN_EVENT(result, name, rule, params, first, second, hook, args)                                      \
    static_assert(static_cast<i32>(PluginEventIndex_##name) == static_cast<i32>(PluginCallbackIndex_On##name), "event " #name " out of slot order");
#include "plugin/PluginEventList.h"
#undef PLUGIN_EVENT

namespace {

/// The lock one entity gets for one plugin's call; tells after its unlock whether the walk must stop.
class CPerCallLock
{
public:
    CPerCallLock(const CPluginEntityRef& entity, PluginLockScope eScope, PluginStopTest eStop, bool bWasMarked)
        : m_Lock(eScope == PluginLockScope::PerCall ? entity.GetEntity() : nullptr),
          m_pEntity(eScope == PluginLockScope::PerCall ? entity.GetEntity() : nullptr), m_eStop(eStop),
          m_bWasMarked(bWasMarked)
    {
    }

    /// Unlocks; true when this entity ends the walk. Reads the entity only when the unlock left it alive.
    bool ReleaseAndTestStop()
    {
        if (!m_pEntity)
            return false;
        bool bDestroyed = m_Lock.Release();
        if (bDestroyed)
            return m_eStop != PluginStopTest::Never;
        switch (m_eStop)
        {
        case PluginStopTest::Marked:
            return m_pEntity->IsMarkedForDelete();
        case PluginStopTest::BecameMarked:
            return !m_bWasMarked && m_pEntity->IsMarkedForDelete();
        case PluginStopTest::Destroyed:
        case PluginStopTest::Never:
            break;
        }
        return false;
    }

private:
    CEntityLock m_Lock;
    IRefCounter* m_pEntity;
    PluginStopTest m_eStop;
    bool m_bWasMarked;
};

bool IsMarked(const CPluginEntityRef& entity)
{
    return entity.GetEntity() && entity.GetEntity()->IsMarkedForDelete();
}

} // namespace

template <class TSlot, class TCall, class THook>
bool CPluginManager::Dispatch(const PluginEventRule& rule, TSlot PluginCallbacks::*pSlot, CPluginEntityRef first,
                              CPluginEntityRef second, TCall&& fnCall, THook&& fnAfterCall)
{
    // Entities held across the whole walk; their final unlock, after it, may destroy them.
    CEntityLock firstAround(rule.eFirstLock == PluginLockScope::OnceAround ? first.GetEntity() : nullptr);
    CEntityLock secondAround(rule.eSecondLock == PluginLockScope::OnceAround ? second.GetEntity() : nullptr);
    const bool bFirstWasMarked = IsMarked(first);
    const bool bSecondWasMarked = IsMarked(second);

    bool bResult = true;
    // Up to the current count, each slot read afresh: a plugin may fill or clear its slots at any time.
    for (i32 nId = 0; nId < m_nPluginCount && nId < MAX_PLUGINS; ++nId)
    {
        TSlot pfnCallback = m_PluginCallbacks[nId].*pSlot;
        if (!pfnCallback)
            continue;

        CPerCallLock firstLock(first, rule.eFirstLock, rule.eFirstStop, bFirstWasMarked);
        CPerCallLock secondLock(second, rule.eSecondLock, rule.eSecondStop, bSecondWasMarked);
        bool bRefused = false;
        if constexpr (std::is_void_v<decltype(fnCall(pfnCallback))>)
            fnCall(pfnCallback);
        else
            bRefused = static_cast<u8>(fnCall(pfnCallback)) == 0; // only the low byte counts
        fnAfterCall();
        if (bRefused)
            bResult = false;

        // The player is released first; each entity is tested right after its own unlock, before the other
        // unlock can run destructors that reach it.
        bool bStop;
        if (rule.bUnlockSecondFirst)
        {
            bStop = secondLock.ReleaseAndTestStop();
            bStop = firstLock.ReleaseAndTestStop() || bStop;
        }
        else
        {
            bStop = firstLock.ReleaseAndTestStop();
            bStop = secondLock.ReleaseAndTestStop() || bStop;
        }
        if (bStop || (bRefused && rule.bStopAtRefusal))
            break;
    }
    return bResult;
}

// Each operation names its entities, and calls the slot with the row's arguments: "args" is the
// parenthesised argument list, so "pfnCallback args" is the call.
#define PLUGIN_EVENT(result, name, rule, params, first, second, hook, args)                                      \
    result CPluginManager::Notify##name params                                                                 \
    {                                                                                                          \
        return static_cast<result>(Dispatch(                                                                   \
            rule, &PluginCallbacks::On##name, first, second,                                                   \
            [&](decltype(PluginCallbacks::On##name) pfnCallback) { return pfnCallback args; }, [&]() { hook; })); \
    }
#include "plugin/PluginEventList.h"
#undef PLUGIN_EVENT
