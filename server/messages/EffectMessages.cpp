/*
 * Writes explosions and sounds as plain field sequences, where the order of the writes is the wire
 * layout.
 */
#include "messages/EffectMessages.h"

#include "network/MessageWriter.h"

void SendExplosionMessage(const ExplosionMessage& explosion, const MessageRecipient& to)
{
    CMessageWriter message(ServerMsg::ID_EXPLOSION);
    RakNet::BitStream& stream = message.Stream();
    // Fields go out singly, so the struct's padding never does: 20 bytes are written, though the
    // struct normally occupies 24.
    stream.Write(explosion.byType);
    stream.Write(explosion.fX);
    stream.Write(explosion.fY);
    stream.Write(explosion.fZ);
    stream.Write(explosion.nResponsibleKey);
    stream.Write(explosion.byFlag);
    stream.Write(explosion.wVehicleId);
    SendToRecipient(message, to);
}

void SendSoundMessage(u16 wSound, f32 fX, f32 fY, f32 fZ, const MessageRecipient& to)
{
    CMessageWriter message(ServerMsg::ID_PLAY_SOUND);
    RakNet::BitStream& stream = message.Stream();
    stream.Write(wSound);
    stream.Write(fX);
    stream.Write(fY);
    stream.Write(fZ);
    SendToRecipient(message, to);
}
