// Short-lived and environmental objects: the tornado, fire, the lying item,
// geysers and the visual effects (chips, embers, smoke, puffs, sparks, splash,
// explosion, lightning, flying body parts). Only the tornado has a name, and
// no effect's art differs between the art sets.
#include "objects/object_state.h"
#include "objects/object_type_table.h"
#include "objects/types/type_definition_rows.h"

namespace typedefs {
namespace {

using F = Field;

// The fire's images start after the sixteen images of its burning hex.
void FireFixUp(ObjectTypeTable&, ObjectType& t)
{
    t.Animations[IdIndex(ObjectState::None)].FirstImage = 16;
    t.Animations[IdIndex(ObjectState::Walking)].FirstImage = 16;
}

// The embers' images were laid out with an extra image per step, which they
// do not draw.
void LargeEmbersFixUp(ObjectTypeTable&, ObjectType& t)
{
    t.ArtFlags.HasExtraSet = false;
}

// The lava geyser's collapse starts part-way into its rising images.
void LavaGeyserFixUp(ObjectTypeTable&, ObjectType& t)
{
    t.Animations[IdIndex(ObjectState::Dying)].FirstImage = 13;
}

// How an effect flies: bouncing debris, rising smoke, falling drops.
constexpr std::initializer_list<FieldValue> kBouncing = {
    {F::Gravity, 10}, {F::BounceFactor, 600}, {F::ContactFlag, 0}, {F::FlightMode, 2}, {F::StepSpeed, 0}};
constexpr std::initializer_list<FieldValue> kTerrainBouncing = {
    {F::BounceFactor, 600}, {F::ContactFlag, 0}, {F::FlightMode, 2}, {F::TerrainBounce, 1}, {F::StepSpeed, 0}};
constexpr std::initializer_list<FieldValue> kSliding = {
    {F::ContactFlag, 0}, {F::FlightMode, 2}, {F::TerrainBounce, 1}, {F::StepSpeed, 0}};
constexpr std::initializer_list<FieldValue> kRising = {
    {F::Gravity, -5}, {F::BounceFactor, 0}, {F::ContactFlag, 0}, {F::FlightMode, 0}, {F::StepSpeed, 0}};
constexpr std::initializer_list<FieldValue> kStill = {{F::StepSpeed, 0}};

constexpr AnimList kPartAnims = {{0, 4, 6, 4, 0}};

// Shared-art rows: one path for both sets, FrameTicks 4.
constexpr ArtRow Shared(const char* path, uint8_t stride, uint32_t flags)
{
    return {path, nullptr, stride, stride, 4, flags};
}

constexpr ArtRow kNoArt = {nullptr, nullptr, 1, 1, 4, 0};
constexpr ArtRow kNoArtNoStride = {nullptr, nullptr, 0, 0, 4, 0};

// Identity of a plain effect: category 24, statistics 2/2/2/0/0, movement
// class 7, no footprint or height, not flammable; body parts take the colour
// set of their race.
#define COLOURED_EFFECT(type, colourSet) type, nullptr, 24, 2, 2, 2, 0, 0, 7, 0, 0, 0, false, false, colourSet, false, true
#define EFFECT(type) COLOURED_EFFECT(type, -1)

constexpr TypeRow kRows[] = {
    {21, "Tornado", 7, 10, 2, 1, 0, 100, 7, 1, 2, 0, false, false, -1, false, true,
     Shared("Art//Object//WhirlWind.sprt", 1, kNeedsFinalize),
     {{F::FlightStoreys, 0}, {F::StepSpeed, 0}}, {}, {},
     {{0, 8, 1, 4, 1}, {2, kPrevious, 6, 0, 0}}},
    {148, nullptr, 25, 0, 0, 0, 0, 0, 6, 0, 0, 0, false, false, -1, false, true,
     Shared("Art//Object//sawdust.sprt", 6, 0), {}, {}, {}, {{0, 12, 0, 0, 0}}},
    {149, nullptr, 25, 0, 0, 0, 0, 0, 6, 0, 0, 0, false, false, -1, false, true,
     Shared("Art//Effects//smokesmall.sprt", 1, kNeedsFinalize), kRising, {}, {}, {{0, 16, 1, 16, 3}}},
    // A hex item lying on the ground as an object; not finalised.
    {125, nullptr, 25, 1, 0, 0, 0, 0, 6, 0, 0, 0, false, false, -1, false, true, kNoArtNoStride,
     {}, {}, {}, {{0, 0, 6, 0, 0, 15}}, {}, nullptr, false},
    {126, nullptr, 25, 10, 8, 1, 0, 0, 10, 0, 0, 0, false, false, -1, false, true,
     Shared("Art//Effects//Fire.sprt", 1, kNeedsFinalize), kStill, {}, {},
     {{0, 8, 1, 3, 1}, {2, 8, 1, 3, 1}}, {}, FireFixUp},
    {120, nullptr, 25, 0, 0, 0, 0, 0, 7, 1, 1, 1, false, false, -1, false, true, kNoArt, {}, {}, {}, {}},
    {121, nullptr, 25, 0, 0, 0, 0, 0, 7, 1, 1, 1, false, false, -1, false, true, kNoArt, {}, {}, {}, {}},
    {122, nullptr, 25, 10, 0, 2, 0, 2, 6, 0, 0, 1, false, false, -1, false, true, kNoArtNoStride,
     {}, {}, {}, {}},
    {EFFECT(140), Shared("Art//Effects//StoneChips.sprt", 3, kArt), kBouncing, {}, {}, {{0, 3, 6, 16, 1}}},
    {EFFECT(141), Shared("Art//Effects//StoneChips.sprt", 3, kArt), kTerrainBouncing, {}, {},
     {{0, 3, 6, 4, 1}}},
    {EFFECT(142), Shared("Art//Effects//StoneChips.sprt", 3, kArt), kTerrainBouncing, {}, {},
     {{0, 3, 6, 4, 1}}},
    {EFFECT(143), Shared("Art//Effects//LargeEmbers.sprt", 2, kArt), kBouncing, {}, {},
     {{0, 5, 6, 4, 1}}, {}, LargeEmbersFixUp},
    // Lava rock keeps the default gravity and bounce and stops once slow.
    {EFFECT(144), Shared("Art//Effects//LavaRock.sprt", 4, kArt),
     {{F::TerrainBounce, 1}, {F::StopSpeed, 15000000}, {F::StepSpeed, 0}}, {}, {}, {{0, 8, 6, 16, 1}}},
    {EFFECT(145), Shared("Art//Effects//Crystal.sprt", 1, kArt), kSliding, {}, {}, {{0, 5, 1, 4, 1}}},
    {EFFECT(146), Shared("Art//Effects//smokemedium.sprt", 1, kNeedsFinalize), kRising, {}, {},
     {{0, 16, 1, 16, 3}}},
    {EFFECT(147), Shared("Art//Effects//Crystal.sprt", 1, kNeedsFinalize), kSliding, {}, {},
     {{0, 8, 1, 16, 1}, {2, 8, 1, 16, 1}, {20, kPrevious, 1, 0, 3}}},
    {EFFECT(154), Shared("Art//Effects//lightning.sprt", 1, kNeedsFinalize), kSliding, {}, {},
     {{0, 8, 1, 0, 0}}},
    {EFFECT(153), Shared("Art//Effects//fireball.sprt", 1, kNeedsFinalize), kSliding, {}, {},
     {{0, 5, 1, 4, 1}}},
    {EFFECT(166), Shared("Art//Effects//smokesmall.sprt", 1, kNeedsFinalize), kSliding, {}, {},
     {{0, 16, 1, 8, 3}}},
    {EFFECT(155), Shared("Art//Effects//balllightning.sprt", 1, kNeedsFinalize), kSliding, {}, {},
     {{0, 8, 1, 3, 1}, {2, kPrevious, 6, 0, 0}}},
    // Flying body parts: Cromagnon, Neanderthal, then Saurian (colour set 2).
    {COLOURED_EFFECT(170, 0), Shared("Art//Effects//CromagParts2.sprt", 3, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(171, 0), Shared("Art//Effects//CromagParts1.sprt", 4, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(172, 0), Shared("Art//Effects//CromagParts3.sprt", 5, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(173, 0), Shared("Art//Effects//NeanderParts2.sprt", 3, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(174, 0), Shared("Art//Effects//NeanderParts1.sprt", 4, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(175, 0), Shared("Art//Effects//NeanderParts3.sprt", 5, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(176, 2), Shared("Art//Effects//SaurianParts2.sprt", 3, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(177, 2), Shared("Art//Effects//SaurianParts1.sprt", 4, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(178, 2), Shared("Art//Effects//SaurianParts3.sprt", 5, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    {COLOURED_EFFECT(179, 2), Shared("Art//Effects//SaurianParts4.sprt", 4, kArt), kTerrainBouncing, {}, {}, kPartAnims},
    // The three puffs: medium and big alike, the small one lighter and shorter.
    {EFFECT(157), Shared("Art//Effects//mediumPuff.sprt", 1, kNeedsFinalize), kRising, {}, {},
     {{0, 16, 1, 16, 3}}},
    {EFFECT(158), Shared("Art//Effects//bigPuff.sprt", 1, kNeedsFinalize), kRising, {}, {},
     {{0, 16, 1, 16, 3}}},
    {EFFECT(156), Shared("Art//Effects//smallPuff.sprt", 1, kNeedsFinalize),
     {{F::Gravity, 1}, {F::BounceFactor, 0}, {F::ContactFlag, 0}, {F::FlightMode, 0}, {F::StepSpeed, 0}},
     {}, {}, {{0, 8, 1, 16, 3}}},
    {EFFECT(164), Shared("Art//Effects//dustPuff.sprt", 1, kNeedsFinalize), kRising, {}, {},
     {{0, 4, 1, 16, 3}, {20, kPrevious, 1, 0, 3}}},
    {EFFECT(165), Shared("Art//Effects//WaterDroplet.sprt", 1, kArt),
     {{F::Gravity, 10}, {F::BounceFactor, 0}, {F::ContactFlag, 0}, {F::FlightMode, 0}, {F::StepSpeed, 0}},
     {}, {}, {{0, 1, 6, 4, 3}}},
    // The splash alone among the effects can catch fire.
    {161, nullptr, 24, 2, 2, 2, 0, 0, 7, 0, 0, 1, false, false, -1, false, true,
     Shared("Art//Effects//SPLASH.sprt", 7, kArt), kStill, {}, {},
     {{0, 8, 1, 8, 3}, {20, kPrevious, 1, 0, 3}}},
    {EFFECT(162), Shared("Art//Effects//explosion.sprt", 1, kArt), kBouncing, {}, {},
     {{0, 16, 1, 8, 3}, {20, kPrevious, 1, 0, 3}}},
    {EFFECT(167), Shared("Art//Effects//lavaGeyser.sprt", 1, kArt), kBouncing, {}, {},
     {{0, 8, 1, 8, 3}, {20, 8, 1, 12, 3}}, {}, LavaGeyserFixUp},
    {EFFECT(159), Shared("Art//Effects//Sparks.sprt", 1, kArt), kBouncing, {}, {}, {{0, 8, 1, 4, 1}}},
    // The geysers stand on the map as category 25 objects.
    {160, nullptr, 25, 1, 0, 2, 0, 0, 7, 0, 0, 0, false, false, -1, false, true,
     Shared("Art//Effects//GEYSER.sprt", 1, kNeedsFinalize), kStill, {}, {},
     {{0, 8, 1, 8, 1}, {15, 4, 1, 8, 3}, {28, 4, 1, 4, 3}}},
    {163, nullptr, 25, 1, 0, 2, 0, 0, 7, 0, 0, 0, false, false, -1, false, true,
     Shared("Art//Effects//lavaGeyser.sprt", 1, kArt), kStill, {}, {},
     {{0, 8, 1, 8, 1}, {15, 6, 1, 8, 3}, {20, 8, 1, 8, 1}, {28, 6, 1, 8, 3}}},
};

#undef EFFECT
#undef COLOURED_EFFECT

}  // namespace

std::span<const TypeRow> EffectRows() { return kRows; }

}  // namespace typedefs
