// Objects that fly from a thrower or launcher. All are category 24, unnamed,
// and share their art between the art sets.
#include "objects/object_state.h"
#include "objects/object_type_table.h"
#include "objects/types/type_definition_rows.h"

namespace typedefs {
namespace {

using F = Field;

// Record 20 (gone) replays the flight images, stepping as a one-shot.
void LandingFixUp(ObjectTypeTable&, ObjectType& t)
{
    t.Animations[IdIndex(ObjectState::Dying)].StepMode = 3;
    t.Animations[IdIndex(ObjectState::Dying)].StepTime = 4;
}

// Identity of a projectile: category 24, statistics 1/3/1/0/0, movement class
// 6, no footprint or height, not flammable.
#define PROJECTILE(type) type, nullptr, 24, 1, 3, 1, 0, 0, 6, 0, 0, 0, false, false, -1, false, true

constexpr TypeRow kRows[] = {
    {PROJECTILE(112), {"Art//Object//arrow.sprt", nullptr, 1, 1, 4, kArt}, {{F::StepSpeed, 0}}, {}, {},
     {{0, 1, 12, 0, 0}}},
    {PROJECTILE(111), {"Art//Object//boomerang.sprt", nullptr, 1, 1, 4, kArt}, {{F::StepSpeed, 0}}, {}, {},
     {{0, 1, 6, 4, 0}}},
    {PROJECTILE(113), {"Art//Object//Javelin.sprt", nullptr, 1, 1, 4, kArt},
     {{F::BounceFactor, 0}, {F::ContactFlag, 0}, {F::StepSpeed, 0}}, {}, {}, {{0, 1, 12, 0, 0}}},
    {PROJECTILE(110), {"Art//Object//ThrownAxe.sprt", nullptr, 3, 3, 4, kArt}, {{F::StepSpeed, 0}}, {}, {},
     {{0, 3, 12, 4, 0}}},
    {PROJECTILE(114), {"Art//Object//ExplodingRock.sprt", nullptr, 5, 5, 4, kArt},
     {{F::StopSpeed, 20000000}, {F::StepSpeed, 0}}, {}, {},
     {{0, 10, 1, 0, 0}, {20, kPrevious, 1, 0, 3}}, {}, LandingFixUp},
    // A thrown bucket shows the bucket hex item's art and stops where it lands.
    {PROJECTILE(115), {"Art//HexItems//bucket.sprt", nullptr, 5, 5, 4, kArt},
     {{F::StopSpeed, 0}, {F::StepSpeed, 0}}, {}, {},
     {{0, 16, 1, 0, 0, 15}, {20, kPrevious, 1, 0, 3}}, {}, LandingFixUp},
    // A projectile without art; not finalised and keeps the walking speed.
    {PROJECTILE(116), {nullptr, nullptr, 0, 0, 4, 0}, {{F::StopSpeed, 20000000}}, {}, {}, {}, {}, nullptr,
     false},
};

#undef PROJECTILE

}  // namespace

std::span<const TypeRow> ProjectileRows() { return kRows; }

}  // namespace typedefs
