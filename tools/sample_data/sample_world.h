// The worlds of our own sample data: hills, a lake, forests, quarries and the
// camps of the tribes (campfire, hut, carver, armory, totem pole and
// members, and a grown camp's more huts and altar), built on a fresh map
// with the game's own object factory. The sample scenarios are written from
// them; tests and benchmarks build them to run computer players on.
#pragma once

#include <cstdint>
#include <vector>

class Gamestate;
class HexMap;

struct SampleHill {
    int32_t col, row, radius, height;
};

// The wood and stone in a sample camp's store at the start.
inline constexpr int32_t kSampleWood = 80;
inline constexpr int32_t kSampleStone = 60;

struct SampleCamp {
    int32_t slot;
    int32_t race;     // 1 Neanderthal, 2 Cromagnon, 3 Saurian
    int32_t col, row;
    int32_t members;  // pairs of male and female
    int32_t wood = kSampleWood;
    int32_t stone = kSampleStone;
    // How many of the members (a man, then a woman, pair by pair) start
    // armed with their armory's weapon and on guard where they stand.
    int32_t guards = 0;
    // A grown camp's more buildings: huts beside the first one, and an
    // altar of its religion.
    int32_t moreHuts = 0;
    bool altar = false;
};

// The guards of a camp that a person may play (every member of a camp of
// three pairs): enough to see off the odd beast or rival that wanders in
// before its player has looked round; four left camps to a stray hero.
inline constexpr int32_t kSampleGuards = 6;

// A river: water `width` hexes wide along the straight line from one end to
// the other, crossed by land (a ford) within `fordRadius` of the ford's hex.
struct SampleRiver {
    int32_t fromCol, fromRow, toCol, toRow;
    int32_t width;
    int32_t fordCol, fordRow, fordRadius;
};

struct SampleWorld {
    int sizeCode;
    std::vector<SampleHill> hills;
    SampleHill lake;  // radius 0: none
    std::vector<SampleCamp> camps;
    int32_t forests;
    int32_t animals;
    std::vector<SampleRiver> rivers = {};
    // Hexes the wild animals keep from the straight way between the first
    // two camps (0: they may stand on it).
    int32_t clearWay = 0;
};

// Shapes the map's ground and water, plants the forests and quarries (and a
// grove and a quarry a short walk from each camp, no forest tree standing on
// or drawn over that quarry), lists them in the map's
// wood and stone positions, places the camps and the wild animals (out in
// the wild, far from every camp, with room for their bodies among the trees,
// each standing sentry on its ground) and sets the camps' tribes up (race,
// religion, and each camp's wood and stone).
// The map must have cells and `gs` must be its game state. False when a camp
// could not be placed completely.
bool BuildSampleWorld(Gamestate& gs, HexMap& map, const SampleWorld& world);

// The religion a camp of race 1..3 keeps in the sample worlds: Earth for
// the Neanderthals, Sky for the Cromagnons, Death for the Saurians.
int32_t SampleReligionOf(int32_t race);

// The personality the sample scenarios give their computer players.
inline constexpr int32_t kSampleIntelligence = 60;
inline constexpr int32_t kSampleMilitarism = 50;
inline constexpr int32_t kSampleAggressiveness = 70;
inline constexpr int32_t kSampleCreativity = 50;
