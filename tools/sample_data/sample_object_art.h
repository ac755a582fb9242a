// The pictures of the things on the map in the sample art: tribe members of
// each race, each animal species, buildings with their stages of
// construction, the posts that mark a planned site, trees, bushes and the
// items lying on the ground. Plain shapes, but each kind its own shape and
// colours, so that a player can tell them apart at a glance.
#pragma once

#include "render/sprite_frame_writer.h"

#include <array>
#include <cstdint>

struct HexItemRecord;
struct ObjectType;

namespace sample_art {

// Colour indices of every object and item sprite. Ramps of eight run from
// dark to light; the hue ramp (five) from light to dark. The material ramp
// takes the owner's colour when drawn.
constexpr int kOutline = 1, kWhite = 2, kHue = 3, kMaterial = 8, kGreen = 16, kBrown = 24, kGrey = 32, kSkin = 40,
              kRamp = 48;
// Positions in the ring of hues (kRamp + n).
constexpr int kRed = kRamp + 0, kOrange = kRamp + 1, kYellow = kRamp + 3, kLeaf = kRamp + 5, kCyan = kRamp + 8,
              kBlue = kRamp + 10, kViolet = kRamp + 12, kPink = kRamp + 14;
// A pixel drawn half through over what lies below it.
constexpr int kHalfShadow = kOutline | 2 << 8;

// The colour table of sprite `id` (a type, 180 + a hex item, or a fixed
// id): the shared ramps, and a hue ramp of the sprite's own (for the animal
// species a colour chosen to tell them apart).
std::array<uint8_t, 256> SpriteColours(int id);

// How a type is drawn.
enum class Look {
    Figure,       // anything else: a small shaded body
    Member,       // a tribe member
    Raptor,
    Pterodactyl,
    TRex,
    BeeSwarm,
    Shark,
    Tornado,
    Remains,      // a dead body lying down
    Bones,
    Building,
    Post,         // the signpost and marker posts of a planned site
};

struct TypeLook {
    Look look = Look::Figure;
    int width = 16, height = 24;
    int race = 0;      // members: 1 Neanderthal, 2 Cromagnon, 3 Saurian
    int role = 0;      // members: 0 male, 1 female, 2 shaman
    int category = 0;  // buildings: their object category
    int radius = 1;    // buildings: footprint radius
    bool large = false;  // remains and bones of a T-rex
};

TypeLook LookOfType(const ObjectType& t, int type);

// What an animation state shows.
enum class Pose { Stand, Walk, Carry, Work, Dead, Site, Built, InUse, Damaged, Wrecked, Blank };

Pose PoseOfState(int state, const TypeLook& look);

// The whole picture of a type in a pose; `frame` is the animation frame (the
// stage of construction for a site), `facing` 0..5 (north first, clockwise).
sprite_writer::Picture TypePicture(const TypeLook& look, Pose pose, int facing, int frame);

// The flat shadow under a thing `width` pixels wide.
sprite_writer::Picture ShadowPicture(int width);

// A hex item at a growth stage: `grown` 0 (a stump or seedling) to 8 (full
// grown); `width` x `height` pixels, standing on the bottom row.
sprite_writer::Picture ItemPicture(int item, int grown, int width, int height);

// Rows of strip `strip` of `strips` cut from `picture` from the bottom up,
// each `stripHeight` rows (the top strip takes the rest); `top` is set to the
// strip's first row in the picture.
sprite_writer::Picture PictureStrip(const sprite_writer::Picture& picture, int strip, int strips, int stripHeight,
                                    int& top);

}  // namespace sample_art
