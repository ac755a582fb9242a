// The player commands as the command sender builds them, byte for byte at
// the offsets of their layouts, and the destruction of a signpost that takes
// its marker posts with it. The commands travel through a single machine's
// loop-back and are read back from its execute queue.
#include "net/command_sender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "map/hex_geometry.h"
#include "map/hex_map.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/animate_object.h"
#include "objects/object_type_id.h"
#include "world/object_list.h"
#include "world/test_objects.h"
#include "world/world_fixture.h"

namespace {

// A message as the layout gives it: header (type, length, turn 0), then the
// fields at their offsets; bytes no field names stay zero.
class Expected {
public:
    Expected(uint16_t type, uint16_t length) : bytes_(length, 0)
    {
        Put(0, type, 2);
        Put(2, length, 2);
    }
    Expected& I32(size_t at, int32_t v)
    {
        Put(at, uint32_t(v), 4);
        return *this;
    }
    Expected& U8(size_t at, uint8_t v)
    {
        Put(at, v, 1);
        return *this;
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    void Put(size_t at, uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i) bytes_[at + size_t(i)] = uint8_t(v >> (8 * i));
    }
    std::vector<uint8_t> bytes_;
};

class CommandSenderTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(map.Create(2));
        ASSERT_TRUE(session.StartLocalPlay());
        session.ReceiveMessages();  // the Ready
        SetTheNetSession(&session);
    }
    void TearDown() override
    {
        SetTheNetSession(nullptr);
        WorldTest::TearDown();
    }

    // The commands sent since the last call, each as its bytes.
    std::vector<std::vector<uint8_t>> Sent()
    {
        session.ReceiveMessages();
        std::vector<std::vector<uint8_t>> out;
        const std::vector<uint8_t>& q = session.executeQueue();
        for (size_t pos = 0; pos < q.size();) {
            GameMessageHeader h;
            if (!ReadGameMessageHeader(q.data() + pos, q.size() - pos, h)) {
                ADD_FAILURE() << "unreadable message at " << pos;
                break;
            }
            out.emplace_back(q.begin() + long(pos), q.begin() + long(pos + h.length));
            pos += h.length;
        }
        host.tick = uint32_t(session.turn()) + 1000;  // everything queued is due
        session.ExecuteTurnCommands();
        return out;
    }

    // A listed object of `type` on a hex, in the game state's lists and its
    // sector, as commands find them.
    ListedObject* Add(int32_t id, int32_t type, int32_t col, int32_t row)
    {
        auto* o = new ListedObject;
        o->Id = id;
        o->DrawKey = id;
        o->Type = uint8_t(type);
        o->owner = 1;
        o->HexPosition = HexPos(col, row, 0);
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        map.LinkObject(o);
        return o;
    }

    // Executes nothing: the commands are only read back.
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

}  // namespace

TEST_F(CommandSenderTest, EachBuilderLaysItsFieldsAtTheirOffsets)
{
    ListedObject* a = Add(7, 0, 20, 20);
    ListedObject* b = Add(9, 0, 21, 20);
    struct Case {
        const char* what;
        std::function<bool()> send;
        Expected expected;
    };
    const Case cases[] = {
        {"move order", [&] { return sender.SendMoveOrder(a, 3, 4, 5, 2); },
         Expected(1001, 28).I32(8, 7).I32(12, 3).I32(16, 4).I32(20, 5).U8(24, 2)},
        {"target order", [&] { return sender.SendTargetOrder(a, b, 1); },
         Expected(1002, 20).I32(8, 7).I32(12, 9).U8(16, 1)},
        {"object byte", [&] { return sender.SendObjectByte(a, 1); }, Expected(1003, 16).I32(8, 7).U8(12, 1)},
        {"action", [&] { return sender.SendAction(a, 11, 12, -13); },
         Expected(1004, 24).I32(8, 7).I32(12, 11).I32(16, 12).I32(20, -13)},
        {"action by id", [&] { return sender.SendActionById(9, 11, 12, 13); },
         Expected(1004, 24).I32(8, 9).I32(12, 11).I32(16, 12).I32(20, 13)},
        {"simple action", [&] { return sender.SendSimpleAction(a, 6); }, Expected(1004, 24).I32(8, 7).I32(12, 6)},
        {"simple action by id", [&] { return sender.SendSimpleActionById(7, 6); },
         Expected(1004, 24).I32(8, 7).I32(12, 6)},
        {"action 20", [&] { return sender.SendAction20(a, 33); },
         Expected(1004, 24).I32(8, 7).I32(12, 20).I32(16, 33)},
        {"player command", [&] { return sender.SendPlayerCommand(kPlayerAllianceOff, 3, 4); },
         Expected(1005, 20).I32(8, 2).I32(12, 3).I32(16, 4)},
        {"signpost", [&] { return sender.SendPlaceSignpost(40, 3, 10, 11, 1); },
         Expected(1006, 28).I32(8, 40).I32(12, 10).I32(16, 11).I32(20, 3).U8(24, 1)},
        {"hex order", [&] { return sender.SendHexOrder(a, 1, 2, 3, 4); },
         Expected(1007, 28).I32(8, 7).I32(12, 1).I32(16, 2).I32(20, 3).U8(24, 4)},
        {"set state", [&] { return sender.SendSetState(a, 5); }, Expected(1009, 16).I32(8, 7).I32(12, 5)},
        {"spell without caster", [&] { return sender.SendCastSpell(nullptr, 5, 6, 17, 8); },
         Expected(1012, 36).I32(8, -1).I32(12, 17).I32(16, 5).I32(20, 6).I32(24, -1).I32(28, -1).I32(32, 8)},
        {"spell between", [&] { return sender.SendCastSpellBetween(a, 1, 2, 3, 4, 9, 10); },
         Expected(1012, 36).I32(8, 7).I32(12, 9).I32(16, 1).I32(20, 2).I32(24, 3).I32(28, 4).I32(32, 10)},
        {"destroy", [&] { return sender.SendDestroyObject(a); }, Expected(1013, 12).I32(8, 7)},
        {"waypoint", [&] { return sender.SendWaypoint(a, 1, 2, 3, 1); },
         Expected(1014, 28).I32(8, 7).I32(12, 1).I32(16, 2).I32(20, 3).U8(24, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.send()) << c.what;
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0], c.expected.bytes()) << c.what;
    }
}

TEST_F(CommandSenderTest, MissingObjectsSendNothing)
{
    ListedObject* a = Add(7, 0, 20, 20);
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"move order", [&] { return sender.SendMoveOrder(nullptr, 1, 1, 1, 0); }},
        {"target order without object", [&] { return sender.SendTargetOrder(nullptr, a, 0); }},
        {"target order without target", [&] { return sender.SendTargetOrder(a, nullptr, 0); }},
        {"object byte", [&] { return sender.SendObjectByte(nullptr, 1); }},
        {"action", [&] { return sender.SendAction(nullptr, 1, 0, 0); }},
        {"action by unknown id", [&] { return sender.SendActionById(8, 1, 0, 0); }},
        {"simple action", [&] { return sender.SendSimpleAction(nullptr, 1); }},
        {"simple action by unknown id", [&] { return sender.SendSimpleActionById(8, 1); }},
        {"action 20", [&] { return sender.SendAction20(nullptr, 1); }},
        {"hex order", [&] { return sender.SendHexOrder(nullptr, 1, 1, 1, 0); }},
        {"set state", [&] { return sender.SendSetState(nullptr, 1); }},
        {"destroy", [&] { return sender.SendDestroyObject(nullptr); }},
        {"waypoint", [&] { return sender.SendWaypoint(nullptr, 1, 1, 1, 0); }},
    };
    for (const auto& [what, send] : cases) {
        EXPECT_FALSE(send()) << what;
        EXPECT_TRUE(Sent().empty()) << what;
    }
    // Without a session nothing can be sent.
    SetTheNetSession(nullptr);
    EXPECT_FALSE(sender.SendPlayerCommand(kPlayerAllianceOn, 2, 3));
}

// A signpost's marker posts within its planned type's footprint radius go
// first, each by its own command, searched one sector around, or two when
// that radius is above 2.
TEST_F(CommandSenderTest, DestroyingASignpostDestroysItsMarkerPostsFirst)
{
    constexpr int kPlanned = 40;
    constexpr int kSignpost = ToUnderlying(ObjectTypeId::Signpost);
    constexpr int kMarker = ToUnderlying(ObjectTypeId::MarkerPost);
    for (int radius : {2, 5}) {
        SCOPED_TRACE(radius);
        types->Type(kPlanned).FootprintRadius = uint8_t(radius);
        auto sign = std::make_unique<AnimateObject>();
        sign->Id = 50;
        sign->Type = kSignpost;
        sign->HexPosition = HexPos(41, 44, 0);  // the top row of its sector
        sign->SetBuildType(kPlanned);
        // Posts at hex distances 1 to 6 from the signpost, going straight
        // up (the one at 5 lies two sectors up), and another signpost beside
        // it.
        std::vector<ListedObject*> posts;
        HexCoord at{41, 44};
        for (int d = 1; d <= 6; ++d) {
            at = NeighbourOf(at.col, at.row, 0);
            posts.push_back(Add(100 + d + radius * 10, kMarker, at.col, at.row));
        }
        ListedObject* other = Add(200 + radius, kSignpost, 42, 44);

        EXPECT_TRUE(sender.SendDestroyObject(sign.get()));
        std::vector<int32_t> destroyed;
        for (const auto& m : Sent()) {
            DestroyCommand d;
            ASSERT_TRUE(ParseGameMessage(m.data(), m.size(), d));
            destroyed.push_back(int32_t(d.objectId));
        }
        std::vector<int32_t> expected;
        for (int d = 1; d <= radius; ++d) expected.push_back(posts[size_t(d - 1)]->Id);
        std::sort(destroyed.begin(), destroyed.end() - (destroyed.empty() ? 0 : 1));
        expected.push_back(50);  // the signpost's own command comes last
        EXPECT_EQ(destroyed, expected);

        for (ListedObject* p : posts) map.UnlinkObject(p);
        map.UnlinkObject(other);
    }
}
