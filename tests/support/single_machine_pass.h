// The game thread's pass on a test machine that plays as fast as it can: the
// granted turn's commands, and the synchronisation value every machine of
// the game sends and compares.
#pragma once

#include "core/game_random.h"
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

// Sends the synchronisation value of `tick` (a draw of the synchronised
// table, as the game takes it) and keeps it in `sent`; with `other`, the
// value another machine sent in the same place reaches the session's test
// too, as that machine's.
inline void ExchangeSyncValue(NetSession& session, uint32_t tick, SyncValues& sent, const SyncValues* other)
{
    const int32_t value = GameRandom(0, 1000);
    session.SendSyncValue(tick, value);
    const size_t index = sent.size();
    sent.emplace_back(tick, value);
    if (other && index < other->size() && (*other)[index].first == tick) session.SendSyncValue(tick, (*other)[index].second);
}
