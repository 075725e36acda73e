// Why a bot of the swarm lost its connection or its place without leaving on its own.
#pragma once

/// Why a bot lost its connection or its place without leaving on its own.
enum ESwarmLoss : int
{
    // Disconnects: the bot had a connection and lost it.
    LOSS_NOTICE,         // the server closed the connection with a notice
    LOSS_TIMEOUT,        // the connection was lost
    LOSS_OTHER,          // any other end the library reported
    LOSS_KICK_NOTICE,    // the server's kick message arrived
    // Refusals: the bot did not get in, or a step did not finish.
    LOSS_CONNECT_FAILED, // the connection attempt failed or was refused
    LOSS_SERVER_FULL,    // the library had no free connection for it
    LOSS_JOIN_REJECTED,  // the join request was refused
    LOSS_ENTRY_DENIED,   // a vehicle entry was refused
    LOSS_STUCK,          // the join, the spawn, the entry or the quit took longer than the time-out
    LOSS_KINDS,
    LOSS_LAST_DISCONNECT = LOSS_KICK_NOTICE,
};
/// A short name of the loss for the report.
inline const char* SwarmLossName(int nLoss)
{
    static const char* const NAMES[LOSS_KINDS] = {"closed by the server with a notice",
                                                  "connection lost",
                                                  "other connection end",
                                                  "kick message",
                                                  "connection attempt failed",
                                                  "no free connection",
                                                  "join refused",
                                                  "vehicle entry refused",
                                                  "stuck in join, spawn, entry or quit"};
    return nLoss >= 0 && nLoss < LOSS_KINDS ? NAMES[nLoss] : "?";
}
