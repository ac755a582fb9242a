// The game thread's pass on a test machine that plays as fast as it can: the
// granted turn's commands, and the synchronisation value every machine of
// the game sends and compares.
#pragma once

#include "core/game_random.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "world/gamestate.h"

#include <cstdint>
#include <utility>
#include <vector>

// The first half of the pass: the messages arrive, the granted commands
// execute. The turn timer keeps two turns ahead of the world, so every tick
// catches up at once instead of spreading its sub-steps over the turn's
// 100 ms. Needs a world.
inline void ExecuteGrantedCommands(NetSession& session)
{
    for (int grants = 0; grants < 4 && uint32_t(session.turn()) < GetGamestate()->tick + 2; ++grants) {
        session.OnLocalTurnTimer();
        session.ReceiveMessages();
    }
    session.ReceiveMessages();
    session.ExecuteTurnCommands();
}

// Synchronisation values in the order they were sent: tick and value.
using SyncValues = std::vector<std::pair<uint32_t, int32_t>>;

// The player slot the other machine of a compared game plays.
constexpr int32_t kOtherMachinesPlayer = 2;

// The synchronisation value of `tick` as the machine of `player` sends it.
inline void SendSyncValueOf(NetSession& session, int32_t player, uint32_t tick, int32_t value)
{
    PlayerCommand pc;
    pc.subCommand = kPlayerSyncValue;
    pc.value1 = int32_t(((tick & 0xFFFF) << 16) | (uint32_t(value) & 0xFFFF));
    pc.value2 = player;
    session.SendGameMessage(BuildGameMessage(pc));
}

// Sends the synchronisation value of `tick` (a draw of the synchronised
// table, as the game takes it) and keeps it in `sent`; with `other`, the
// value another machine sent in the same place reaches the session's test
// too, as that machine's: under the local player's slot it would be a
// repeat, which the session ignores, and nothing would be compared.
inline void ExchangeSyncValue(NetSession& session, uint32_t tick, SyncValues& sent, const SyncValues* other)
{
    const int32_t value = GameRandom(0, 1000);
    session.SendSyncValue(tick, value);
    const size_t index = sent.size();
    sent.emplace_back(tick, value);
    if (other && index < other->size() && (*other)[index].first == tick)
        SendSyncValueOf(session, kOtherMachinesPlayer, tick, (*other)[index].second);
}
