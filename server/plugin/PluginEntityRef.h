// How an event names an entity: the object to keep alive and the id plugins see.
#pragma once

#include "platform/Types.h"
#include "refcounter/RefCounter.h"

#include <cstddef>
#include <type_traits>

/// An entity as the plugin events take it: converts implicitly from a pointer to any entity class
/// (which answers GetPoolId(), the id plugins see), and from nullptr for "none" (id -1). The dispatcher
/// locks the entity while plugin code runs; nothing here keeps it alive beyond that.
class CPluginEntityRef
{
public:
    CPluginEntityRef() = default;
    CPluginEntityRef(std::nullptr_t) {}
    CPluginEntityRef(IRefCounter* pEntity, i32 nId) : m_pEntity(pEntity), m_nId(pEntity ? nId : -1) {}

    template <class TEntity, class = std::enable_if_t<std::is_base_of_v<IRefCounter, TEntity> &&
                                                      !std::is_same_v<IRefCounter, TEntity>>>
    CPluginEntityRef(TEntity* pEntity) : m_pEntity(pEntity), m_nId(pEntity ? pEntity->GetPoolId() : -1)
    {
    }

    IRefCounter* GetEntity() const { return m_pEntity; }
    /// The id read before any plugin ran; -1 for none.
    i32 GetId() const { return m_nId; }

private:
    IRefCounter* m_pEntity = nullptr;
    i32 m_nId = -1;
};
