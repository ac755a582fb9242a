// The debris of destroyed objects: body parts and rocks for shattering
// creatures, rocks, stone chips and embers for structures taken off the map.
// The decorative counts follow the effects level the simulation sees (the
// session's, frozen for a network game), so every machine creates the same
// objects and makes the same draws.
#include "objects/static_object_steps.h"

#include <iterator>

#include "core/game_random.h"
#include "objects/object_category.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/session_effects.h"

namespace {

// The game state's spawners at the hex of the debris point.
void SpawnObjects(int32_t owner, const HexPos& at, int32_t type, int32_t speed, int32_t count)
{
    if (Gamestate* state = GetGamestate()) state->SpawnObjects(owner, at.col, at.row, at.level, type, speed, count, false);
}

void SpawnObjectsScattered(int32_t owner, const HexPos& at, int32_t type, BaseObject* source, int32_t horizontalSpeed,
                           int32_t verticalSpeed, int32_t count)
{
    if (Gamestate* state = GetGamestate())
        state->SpawnObjectsScattered(owner, at.col, at.row, at.level, type, source, horizontalSpeed, verticalSpeed, count);
}

void SpawnPuff(BaseObject& o, int32_t poison)
{
    if (Gamestate* state = GetGamestate()) state->SpawnPuff(&o, poison != 0);
}

// The level is raised by 12 for each storey of the type, so an object at level 20 with two storeys
// throws its debris from level 44. Without a type record the point stays at the object's own
// level.
HexPos DebrisPoint(BaseObject& o)
{
    const ObjectType* type = o.TypeRecord();
    const int32_t storeys = type ? type->HeightStoreys : 0;
    return HexPos{o.HexPosition.col, o.HexPosition.row, o.HexPosition.level + storeys * 12};
}

struct Part {
    int32_t type;
    int32_t count;  // before the effects shift when shifted
    // Only rows marked here are halved below effects level 3; the others keep their count at every
    // level that spawns parts.
    bool shifted;
};

}  // namespace

namespace ststep {

void ShatterDebris(StaticObject& o)
{
    const uint8_t category = o.GetCategory();
    // A type listed twice is deliberate in effect: each row makes its own speed draws, so the two
    // pieces get different speeds, which one row with count 2 would not give.
    static const Part kCromagnon[] = {{170, 1, false}, {171, 1, false}, {171, 1, false}, {172, 1, false}, {172, 1, false}};
    static const Part kNeanderthal[] = {{173, 1, false}, {174, 1, false}, {174, 1, false}, {175, 1, false}, {175, 1, false}};
    static const Part kSaurian[] = {{176, 1, false}, {177, 1, false}, {177, 1, false},
                                    {178, 1, false}, {178, 1, false}, {179, 1, false}};
    static const Part kTRex[] = {{177, 16, true}, {179, 32, true}, {171, 1, false},
                                 {172, 1, false}, {174, 1, false}, {175, 1, false}};
    static const Part kSmallDinosaur[] = {{177, 2, false}, {178, 2, false}, {179, 1, false}};

    const Part* parts = nullptr;
    size_t count = 0;
    int32_t rocks = 4;
    int32_t puff = 1;
    // Any other creature returns before a single draw or spawn, so it leaves no puff either.
    if (category == ObjectCategory::Cromagnon) parts = kCromagnon, count = std::size(kCromagnon), puff = 0;
    else if (category == ObjectCategory::Neanderthal) parts = kNeanderthal, count = std::size(kNeanderthal), puff = 0;
    else if (category == ObjectCategory::Saurian) parts = kSaurian, count = std::size(kSaurian);
    else if (o.Type == ObjectTypeId::TRex) parts = kTRex, count = std::size(kTRex), rocks = 8;
    else if (o.Type == ObjectTypeId::Raptor || o.Type == ObjectTypeId::Pterodactyl) parts = kSmallDinosaur, count = std::size(kSmallDinosaur);
    else return;

    const HexPos at = DebrisPoint(o);
    const int32_t level = GetSimulationEffectsLevel();
    const int32_t shift = level < 3 ? 1 : 0;
    // A petrified creature breaks into ownerless rocks at any effects level, and this branch makes
    // no draws here.
    if (o.IsPetrified()) {
        SpawnObjects(-1, at, 114, 500, rocks);
    } else if (level > 1) {
        for (size_t i = 0; i < count; ++i) {
            // Both speeds are drawn into locals, vertical first, because C++ leaves the evaluation
            // order of call arguments open. Swapping, skipping or adding a draw on one machine
            // would shift its later random numbers away from the others'.
            const int32_t vertical = GameRandom(500, 1000);
            const int32_t horizontal = GameRandom(100, 1000);
            const int32_t n = parts[i].shifted ? parts[i].count >> shift : parts[i].count;
            SpawnObjectsScattered(o.GetLastOwner(), at, parts[i].type, &o, horizontal, vertical, n);
        }
    }
    if (!o.IsZombie() && !o.IsPetrified()) SpawnPuff(o, puff);
}

void StructureDebris(StaticObject& o)
{
    const HexPos at = DebrisPoint(o);
    const int32_t level = GetSimulationEffectsLevel();
    const int32_t shift = level < 3 ? 1 : 0;
    // This test comes first, so a structure that both shatters and burns takes this branch and not
    // the one for burning.
    if (o.HasObjectFlag(kObjShatters) || o.CreationType == ObjectTypeId::Golem) {
        // Integer halving drops remainders at every step. A golem with 30 delivered stone goes to
        // 15, then 7: it throws 3 of type 114 and, at effects level 2, (7 * 2) >> 1 = 7 of type
        // 140.
        int32_t stone = int32_t(o.GetDeliveredStone()) / 2;
        int32_t wood = int32_t(o.GetDeliveredWood()) / 2;
        if (o.CreationType == ObjectTypeId::Golem) stone /= 2, wood /= 2;
        // Spawned outside the level test, so these appear even at the lowest effects level.
        SpawnObjects(-1, at, 114, 1500, stone / 2);
        if (level > 1) {
            SpawnObjects(-1, at, 140, 750, (stone * 2) >> shift);
            SpawnObjects(-1, at, 141, 750, (wood * 2) >> shift);
        }
    } else if (o.IsBurning() && level > 1) {
        // The full deliveries count here, without the halving above: 10 stone and 15 wood give 25
        // at level 3 and 12 at level 2.
        SpawnObjects(-1, at, 143, 750, (int32_t(o.GetDeliveredStone()) + int32_t(o.GetDeliveredWood())) >> shift);
    }
}

}  // namespace ststep
