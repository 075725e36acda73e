// The adapter that turns an entity's single-receiver writer into a callback of the streamer's walks
// over the players that have the entity streamed in.
#pragma once

#include "world/Streamer.h"

namespace viewer_send_detail
{
template <class TMember>
struct WriterClass;
template <class TEntity>
struct WriterClass<void (TEntity::*)(CPlayer*) const>
{
    typedef TEntity Type;
};
} // namespace viewer_send_detail

/// A StreamerEntityCallback that calls the writer for the receiver; the walk's context is the entity
/// the writer belongs to: &SendToViewer<&CKind::SendThing>.
template <auto pfnSend>
void SendToViewer(CPlayer* pReceiver, IStreamedEntity* /*pEntity*/, void* pContext)
{
    typedef typename viewer_send_detail::WriterClass<decltype(pfnSend)>::Type TEntity;
    (static_cast<const TEntity*>(pContext)->*pfnSend)(pReceiver);
}
