// Reads the commands a single-machine session queued for its next turn, for
// tests that drive the interface and check what it sent.
#pragma once

#include "net/game_messages.h"
#include "net/net_session.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The commands queued since the last call, each as its type followed by the
// fields that matter: object id and target id (1002); object id and action
// (1004); object id and job (1009); sub-command and values (1005); object id
// and target hex (1001, 1014); column, row and placed flag (1006).
// Other commands are skipped.
class QueuedCommands {
public:
    explicit QueuedCommands(NetSession& session) : session_(session) {}

    std::vector<std::vector<int32_t>> Take()
    {
        session_.OnLocalTurnTimer();
        session_.ReceiveMessages();
        std::vector<std::vector<int32_t>> out;
        const std::vector<uint8_t>& q = session_.executeQueue();
        size_t pos = seen_;
        while (pos < q.size()) {
            GameMessageHeader h;
            if (!ReadGameMessageHeader(q.data() + pos, q.size() - pos, h) || h.length == 0) break;
            const uint8_t* at = q.data() + pos;
            if (h.type == kCmdAction) {
                ActionCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, int32_t(m.objectId), m.action});
            } else if (h.type == kCmdTargetOrder) {
                TargetOrderCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, int32_t(m.objectId), int32_t(m.targetId)});
            } else if (h.type == kCmdSetState) {
                SetStateCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, int32_t(m.objectId), m.job});
            } else if (h.type == kCmdPlayer) {
                PlayerCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, m.subCommand, m.value1, m.value2});
            } else if (h.type == kCmdMoveOrder) {
                MoveOrderCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, int32_t(m.objectId), m.target.column, m.target.row, m.target.level});
            } else if (h.type == kCmdPlaceSignpost) {
                PlaceSignpostCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, m.column, m.row, m.placed});
            } else if (h.type == kCmdSpell) {
                SpellCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, m.casterId, m.spell, m.columnA, m.rowA, m.columnB, m.rowB, m.value});
            } else if (h.type == kCmdDestroy) {
                DestroyCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, int32_t(m.objectId)});
            } else if (h.type == kCmdWaypoint) {
                WaypointCommand m;
                EXPECT_TRUE(ParseGameMessage(at, h.length, m));
                out.push_back({h.type, int32_t(m.objectId), m.waypoint.column, m.waypoint.row, m.waypoint.level});
            }
            pos += h.length;
        }
        seen_ = pos;
        return out;
    }

private:
    NetSession& session_;
    size_t seen_ = 0;
};
