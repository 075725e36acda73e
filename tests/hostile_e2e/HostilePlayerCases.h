// The hostile payloads of the player messages (quit, reports, flags, scoreboard, administrator
// requests, chat, private messages, commands, relayed events, dropped weapon, reported value, client
// data) and what the server must make of each: the messages the sender and a watching player
// receive, and the console lines the chat test plugin and the server write. The model reads a
// payload the way the handlers are meant to, so random payloads are checked as exactly as the
// hand-made ones.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

typedef std::vector<u8> ByteVec;

/// One message as the model expects it; a scoreboard's pings vary, so its payload is not compared.
struct ExpectedMessage
{
    i32 nId = 0;
    ByteVec payload;
    bool operator<(const ExpectedMessage& other) const
    {
        return nId != other.nId ? nId < other.nId : payload < other.payload;
    }
    bool operator==(const ExpectedMessage& other) const { return nId == other.nId && payload == other.payload; }
};

/// The two joined, spawned players a case runs between; the attacker sends, the watcher streams it.
struct PlayerPair
{
    u32 dwAttackerKey = 0;
    u32 dwWatcherKey = 0;
    std::string strAttackerName;
    bool bClientFlag = false; // the attacker's client flag as the server holds it
    u8 AttackerSlot() const { return (u8)(dwAttackerKey & 0xFF); }
    u8 WatcherSlot() const { return (u8)(dwWatcherKey & 0xFF); }
};

/// What one payload must cause.
struct Reaction
{
    std::vector<ExpectedMessage> toAttacker;
    std::vector<ExpectedMessage> toWatcher;
    std::vector<std::string> lines; // each appears once more in the console (a part of the line)
};

/// The console lines counted around every case: each callback of the chat plugin and the server's
/// own lines for these messages. Whatever a case makes them grow by must be what the model said.
extern const char* const HOSTILE_LINE_FAMILIES[];
extern const size_t HOSTILE_LINE_FAMILY_COUNT;

/// What the payload of the id, sent by the joined attacker (no administrator), must cause; the
/// client flag in the pair follows the flag messages.
Reaction ExpectedReaction(i32 nId, const ByteVec& payload, PlayerPair& pair);

/// One payload of a table, named for the test output.
struct HostilePayload
{
    std::string strName;
    ByteVec payload;
};

/// Every payload of the id: empty, each cut of its fields, grown long, lengths past the bytes and
/// over the caps, recipients out of range, and random ones from a seed of the id.
std::vector<HostilePayload> HostilePayloads(i32 nId, const PlayerPair& pair);

/// The ids of the table, in the order the tests take them.
extern const i32 HOSTILE_PLAYER_IDS[];
extern const size_t HOSTILE_PLAYER_ID_COUNT;
/// The quit (153): any payload with a byte ends the connection, so it has a test of its own.
constexpr i32 HOSTILE_QUIT_ID = 153;
