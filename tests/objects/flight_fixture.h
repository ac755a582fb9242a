// The world of the flight tests: the test world with the game's own object
// types (their ballistic values), and mobile objects made by the factory as
// probes that record the area damage they deal (the combat code's own
// operation, tested with it).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_world_fixture.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/object_factory.h"

namespace flighttest {

// The game's own type numbers the flight tests use.
constexpr int kAxe = ToUnderlying(ObjectTypeId::ThrownAxe);
constexpr int kBoomerang = ToUnderlying(ObjectTypeId::Boomerang);
constexpr int kJavelin = ToUnderlying(ObjectTypeId::Javelin);
constexpr int kRock = ToUnderlying(ObjectTypeId::ExplodingRock);
constexpr int kBucket = ToUnderlying(ObjectTypeId::ThrownBucket);
constexpr int kLoad = ToUnderlying(ObjectTypeId::ArtlessProjectile);
constexpr int kFire = ToUnderlying(ObjectTypeId::Fire);
constexpr int kLavaRock = ToUnderlying(ObjectTypeId::LavaRock);
constexpr int kCrystal = ToUnderlying(ObjectTypeId::Crystal);
constexpr int kFireball = ToUnderlying(ObjectTypeId::Fireball);
constexpr int kChain = ToUnderlying(ObjectTypeId::BallLightning);
constexpr int kJavelinThrower = ToUnderlying(ObjectTypeId::JavelinThrower);
constexpr int kRockIdol = ToUnderlying(ObjectTypeId::RockIdol);

struct AreaHit {
    HexPos at;
    int32_t amount;
    int32_t radius;
};

class ShotProbe : public AnimateObject {
public:
    void DamageArea(int32_t col, int32_t row, int32_t level, int32_t amount, int32_t radius) override
    {
        areas.push_back({HexPos(col, row, level), amount, radius});
    }
    std::vector<AreaHit> areas;
};

class FlightTest : public objworld::ObjectWorldTest {
protected:
    void SetUp() override
    {
        ObjectWorldTest::SetUp();
        // The game's own types, with their ballistic values.
        types->Table().RunSetups(false, false);
        GetObjectFactoryHooks().Allocate = [](ObjectClass cls, int32_t) -> BaseObject* {
            switch (cls) {
            case ObjectClass::Animate: return new ShotProbe;
            case ObjectClass::Static: return new StaticObject;
            default: return new BaseObject;
            }
        };
    }

    void TearDown() override
    {
        GetObjectFactoryHooks().Allocate = nullptr;
        ObjectWorldTest::TearDown();
    }

    ShotProbe* Projectile(int type, HexPos at)
    {
        auto* o = dynamic_cast<ShotProbe*>(gs->CreateObject(type, -1, HexToWorld(at), false));
        EXPECT_NE(o, nullptr);
        return o;
    }

    // A crystal carrying `spell` of `caster`'s that ends its flight on
    // `target`, as a cast ritual arrives; the carrier is returned.
    ShotProbe* CastOn(BaseObject* target, int spell, int caster)
    {
        ShotProbe* c = Projectile(kCrystal, target->HexPosition);
        if (!c) return nullptr;
        c->SetFlightSpell(spell);
        c->SetAttackTarget(target);
        c->SetLastOwner(caster);
        c->FlightFlags |= kFlInFlight;
        c->EndFlight();
        return c;
    }

    // An object of the game's own type made by the factory, standing on the
    // ground of its hex; null when the placement refused it.
    BaseObject* Place(int type, int owner, HexPos at)
    {
        const int32_t ground = Cell(at.col, at.row).Height();
        return gs->CreateObject(type, owner, HexToWorld(HexPos(at.col, at.row, ground)), false);
    }
    ShotProbe* Unit(int type, int owner, HexPos at) { return dynamic_cast<ShotProbe*>(Place(type, owner, at)); }

    // A hut (the first type of that category) of `owner`'s at (60, 60), on
    // ground explored all round; null when there is no hut type or the
    // placement refused it.
    BaseObject* PlaceHut(int owner)
    {
        int hutType = -1;
        for (int t = 0; t < 58 && hutType < 0; ++t) {
            const ObjectType& type = types->Table().Type(t);
            if (type.TypeName[0] != 0 && type.Category == 11) hutType = t;  // a hut
        }
        EXPECT_GE(hutType, 0) << "no hut type";
        if (hutType < 0) return nullptr;
        for (int i = 0; i < HexesWithinRadius(4); ++i) {
            const HexPos h = HexMap::ComputeSpiralHex(60, 60, 0, i);
            Cell(h.col, h.row).SetExploredMask(0xff);
        }
        return Place(hutType, owner, HexPos(60, 60, 0));
    }

    // Tribe 1 is the local human player; the map messages it is shown go
    // to `heard`, the attack alert's text read as "Attack!".
    void HearAsTribeOne()
    {
        gs->localPlayer = 1;
        gs->humanPlayer[1] = 1;
        links.ui.addMapMessage = [this](const std::string& text, int32_t, int32_t) { heard.push_back(text); };
        links.shell.getText = [](int32_t id) { return id == 572 ? std::string("Attack!") : std::string(); };
    }
    std::vector<std::string> heard;

    int CountType(int type)
    {
        int n = 0;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o))
            n += o->Type == type && !o->HasObjectFlag(kObjDeleted);
        return n;
    }

    // Ticks the flight until it ends (at most `limit` ticks); the ticks run.
    int Fly(AnimateObject& o, int limit = 400)
    {
        for (int t = 0; t < limit; ++t) {
            if (!o.IsInFlight()) return t;
            ++gs->tick;
            o.UpdateFlight(false);
        }
        return limit;
    }

    // Ticks a homing object until it is deleted or `limit` ticks ran.
    int Home(AnimateObject& o, int limit = 400)
    {
        for (int t = 0; t < limit; ++t) {
            if (o.HasObjectFlag(kObjDeleted)) return t;
            ++gs->tick;
            o.HomeOnTarget();
        }
        return limit;
    }
};

}  // namespace flighttest
