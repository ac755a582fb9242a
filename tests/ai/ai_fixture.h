// A small world for the computer-player tests: a 128-hex map, the real object
// types, a single machine's session whose commands the test reads back as
// short readable lines, and helpers to place objects for players.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ai/ai_player.h"
#include "core/game_random.h"
#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/animate_object.h"
#include "objects/object_lifecycle.h"
#include "objects/static_object.h"
#include "world/object_factory.h"
#include "world/world_fixture.h"

class AiWorldTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ResetObjectIds();
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        ASSERT_TRUE(map.Create(2));
        ASSERT_TRUE(session.StartLocalPlay());
        session.ReceiveMessages();  // the Ready
        SetTheNetSession(&session);
        SetCommandSender(&sender);
        gs->humanPlayer[1] = 1;
        gs->humanPlayer[2] = 0;
        gs->tick = 1000;
        SeedLocalRandom(7);
    }
    void TearDown() override
    {
        SetCommandSender(nullptr);
        SetTheNetSession(nullptr);
        gs.reset();
        SetGamestate(nullptr);
        GetObjectFactoryHooks() = ObjectFactoryHooks{};
        ResetObjectIds();
        WorldTest::TearDown();
    }

    // A finished object of `type` for `owner` on a hex, made a while ago.
    StaticObject* Make(int32_t type, int32_t owner, int32_t col, int32_t row)
    {
        const WorldPos p = HexToWorld(HexPos(col, row, 0));
        BaseObject* o = gs->NewObject(type, owner, p.x, p.y, p.z, false, true);
        EXPECT_NE(o, nullptr) << "type " << type;
        if (!o) return nullptr;
        o->CreationTick = 0;
        auto* s = dynamic_cast<StaticObject*>(o);
        EXPECT_NE(s, nullptr);
        return s;
    }
    // A tribe member with a job and an item.
    StaticObject* Member(int32_t type, int32_t owner, int32_t col, int32_t row, int32_t job, int32_t item = 0)
    {
        StaticObject* o = Make(type, owner, col, row);
        if (o) {
            o->Job = job;
            o->CarriedItem = uint8_t(item);
        }
        return o;
    }
    // Every hex explored by a player. The marks are written into the cells,
    // so the map's per-block counts are taken anew, as any such writer must.
    void ExploreAll(int32_t player)
    {
        for (int32_t c = 0; c < map.width; ++c)
            for (int32_t r = 0; r < map.height; ++r) {
                HexCell* cell = map.GetCell(c, r);
                cell->SetExploredMask(cell->ExploredMask() | (1u << (player - 1)));
            }
        map.RecountExploredBlocks();
    }

    // The commands sent since the last call, one short line each; they are
    // read back from the session, not executed.
    std::vector<std::string> Sent()
    {
        session.ReceiveMessages();
        std::vector<std::string> out;
        const std::vector<uint8_t>& q = session.executeQueue();
        for (size_t pos = 0; pos < q.size();) {
            GameMessageHeader h;
            if (!ReadGameMessageHeader(q.data() + pos, q.size() - pos, h)) break;
            out.push_back(Describe(q.data() + pos, h));
            pos += h.length;
        }
        host.tick = uint32_t(session.turn()) + 1000;
        session.ExecuteTurnCommands();
        return out;
    }

    static std::string Describe(const uint8_t* m, const GameMessageHeader& h)
    {
        auto s = [](auto... v) {
            std::string line;
            ((line += (line.empty() ? "" : " ") + ToText(v)), ...);
            return line;
        };
        switch (h.type) {
        case kCmdMoveOrder: {
            MoveOrderCommand c;
            ParseGameMessage(m, h.length, c);
            return s("move", c.objectId, c.target.column, c.target.row, c.target.level);
        }
        case kCmdTargetOrder: {
            TargetOrderCommand c;
            ParseGameMessage(m, h.length, c);
            return s("target", c.objectId, c.targetId, int(c.mode));
        }
        case kCmdAction: {
            ActionCommand c;
            ParseGameMessage(m, h.length, c);
            return s("action", c.objectId, c.action);
        }
        case kCmdPlaceSignpost: {
            PlaceSignpostCommand c;
            ParseGameMessage(m, h.length, c);
            return s("signpost", c.objectType, c.owner, c.column, c.row, int(c.placed));
        }
        case kCmdSetState: {
            SetStateCommand c;
            ParseGameMessage(m, h.length, c);
            return s("job", c.objectId, c.job);
        }
        case kCmdResearchCategory: {
            ResearchCategoryCommand c;
            ParseGameMessage(m, h.length, c);
            return s("research", int(c.tribe), c.category);
        }
        case kCmdSpell: {
            SpellCommand c;
            ParseGameMessage(m, h.length, c);
            return s("spell", c.spell, c.casterId, c.columnA, c.rowA, c.columnB, c.rowB, c.value);
        }
        case kCmdDestroy: {
            DestroyCommand c;
            ParseGameMessage(m, h.length, c);
            return s("destroy", c.objectId);
        }
        case kCmdWaypoint: {
            WaypointCommand c;
            ParseGameMessage(m, h.length, c);
            return s("waypoint", c.objectId, c.waypoint.column, c.waypoint.row, int(c.clear));
        }
        default: return s("type", int(h.type));
        }
    }
    template <class T> static std::string ToText(T v)
    {
        if constexpr (std::is_convertible_v<T, std::string>) return std::string(v);
        else return std::to_string(v);
    }

    // Reads commands back without executing them.
    class Host : public NetSessionHost {
    public:
        bool WorldExists() const override { return true; }
        uint32_t WorldTick() const override { return tick; }
        bool ExecuteCommand(const uint8_t*, const GameMessageHeader&) override { return true; }
        uint32_t tick = 0;
    };

    HexMap map;
    Host host;
    NetSession session{&host};
    CommandSender sender;
};
