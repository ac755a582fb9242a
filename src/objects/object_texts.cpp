/*
 * Turns stored ritual, job, item and object-type numbers into display text. Each public function
 * pairs one constant table with one fall-back and hands both to LookUp, which finds the row and
 * fetches its string from the text table. The tables have gaps, so a number without a row is a
 * normal case, answered by a fall-back text or by an empty string. Nothing here changes at run
 * time, and an id gets its name by having a row in the right table.
 */
#include "objects/object_texts.h"

#include "core/id_enum.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_type_id.h"
#include "objects/ritual_id.h"

namespace {

// One row of a name table: an id and its text. The texts that only these
// tables reach are written as their numbers here, their one home.
template <typename Key>
struct NameText {
    Key key;
    TextId text;
    // Two constructors let one table mix rows that give a TextId with rows that give a plain
    // number.
    constexpr NameText(Key k, TextId t) : key(k), text(t) {}
    constexpr NameText(Key k, int32_t t) : key(k), text(TextId(t)) {}
};

// A marker for LookUp rather than a text to show: as a fall-back it yields an empty string without
// asking the text table.
constexpr TextId kNoName = TextId::None;
constexpr TextId kOtherJobName = TextId(2);    // every job outside the table
constexpr TextId kOtherItemName = TextId(148); // kind 2, a mixed group and any kind outside the table

// Scans the rows in order and stops at the first match, so a second row for the same id would
// never be reached. The key stays a 32-bit number: 256 finds no object type, whereas narrowed to a
// byte it would become 0 and match NeanderthalMale.
template <typename Key, size_t N>
const char* LookUp(const NameText<Key> (&table)[N], int32_t key, TextId fallback)
{
    for (const NameText<Key>& p : table)
        if (key == p.key) return GetText(ToUnderlying(p.text));
    return fallback == kNoName ? "" : GetText(ToUnderlying(fallback));
}

const NameText<RitualId> kRitualTexts[] = {
    {RitualId::Shaman, 45},          {RitualId::Hero, 46},          {RitualId::Dispel, 47},
    {RitualId::Offering, 183},       {RitualId::Refund, 84},        {RitualId::RaiseTotemPole, 219},
    {RitualId::RaiseAltar, 220},     {RitualId::RaiseTemple, 42},   {RitualId::Stoneskin, 230},
    {RitualId::HealLand, 235},       {RitualId::Petrify, 231},      {RitualId::LandBridge, 234},
    {RitualId::Earthquake, 226},     {RitualId::Volcano, 222},      {RitualId::Strength, 225},
    {RitualId::Rage, 228},           {RitualId::Inferno, 227},      {RitualId::TarPit, 229},
    {RitualId::RaiseDead, 241},      {RitualId::Plague, 240},       {RitualId::Smarts, 247},
    {RitualId::WaterWalking, 248},   {RitualId::LightningBolt, 246}, {RitualId::Meteor, 223},
    {RitualId::Geyser, 245},         {RitualId::Tornado, 224},
};

// JobId::None has a row of its own, so having no job shows text 20, while a job number without a
// row shows text 2.
const NameText<JobId> kJobTexts[] = {
    {JobId::None, 20},   {JobId::Build, 4},  {JobId::Research, 5}, {JobId::Breed, 7},
    {JobId::Pray, 6},    {JobId::Sentry, 1}, {JobId::Guard, 0},    {JobId::Gather, TextId::GatherSingular},
    {JobId::RaftUnloading, 150}, {JobId::Mixed, 146},
};

// Row order is free, because LookUp compares ids and does not index. Kind 2 is left out on purpose
// of the fall-back: it finds no row and so gets text 148.
const NameText<ItemKind> kItemKindTexts[] = {
    {ItemKind::None, 21},
    {ItemKind::Pickaxe, TextId::Pickaxe},
    {ItemKind::Torch, TextId::Torch},
    {ItemKind::Boomerang, TextId::Boomerang},
    {ItemKind::Bow, TextId::Bow},
    {ItemKind::SpearAndShield, 179},
    {ItemKind::ThrownAxe, TextId::ThrownAxe},
    {ItemKind::Club, TextId::Club},
    {ItemKind::AxeAndShield, 180},
    {ItemKind::Javelin, TextId::Javelin},
    {ItemKind::SwordAndShield, 181},
    {ItemKind::Fetish, 213},
    {ItemKind::WaterBucket, TextId::WaterBucket},
    {ItemKind::MedicineBucket, TextId::MedicineBucket},
    {ItemKind::PoisonBucket, TextId::PoisonBucket},
    {ItemKind::TarBucket, TextId::TarBucket},
    {ItemKind::Wood, TextId::Wood},
    {ItemKind::BambooWood, 253},
    {ItemKind::StoreWood, 185},
    {ItemKind::Stone, TextId::Stone},
    {ItemKind::LavaStone, 254},
    {ItemKind::Gold, 255},
    {ItemKind::MagicStone, 258},
    {ItemKind::StoreStone, 187},
    {ItemKind::Bone, 188},
    {ItemKind::StoreBone, 189},
    {ItemKind::SaurianEgg, 190},
    {ItemKind::PteroEgg, 191},
    {ItemKind::RaptorEgg, 192},
    {ItemKind::TRexEgg, 193},
    {ItemKind::NoItemSaurian, 195},
    {ItemKind::NoItemPerson, 194},
    {ItemKind::NoItemAnimal, 196},
};

using enum ObjectTypeId;
// Tornado shares text 224 with the ritual of that name, so rewording that text changes both. Types
// without a row, such as MarkerPost (103), get an empty string.
const NameText<ObjectTypeId> kObjectTypeTexts[] = {
    {NeanderthalMale, 498},   {NeanderthalFemale, 499}, {NeanderthalShaman, 500}, {CromagnonMale, 501},
    {CromagnonFemale, 502},   {CromagnonShaman, 503},   {Saurian, 504},           {SaurianShaman, 505},
    {Raptor, 506},            {Pterodactyl, 507},       {TRex, 508},              {BeeSwarm, 509},
    {Shark, 510},             {ObjectTypeId::Tornado, 224}, {Raft, 78},           {JavelinThrower, 79},
    {Catapult, 80},           {Tower, 96},              {Wall, 95},               {NeanderthalHut, 511},
    {CroMagnonHut, 512},      {DinosaurNest, 513},      {NeanderthalCarver, 514}, {CroMagnonCarver, 515},
    {SaurianCarver, 516},     {NeanderthalArmory, 517}, {CroMagnonArmory, 518},   {SaurianArmory, 519},
    {Campfire, 71},           {YakCorral, 74},          {BeeHive, 82},            {WheatField, 76},
    {WaterCistern, 89},       {PoisonCistern, 91},      {MedicineCistern, 90},    {TarCistern, 97},
    {EarthTotemPole, 520},    {DeathTotemPole, 521},    {SkyTotemPole, 522},      {EarthAltar, 523},
    {DeathAltar, 524},        {SkyAltar, 525},          {EarthTemple, 526},       {DeathTemple, 527},
    {SkyTemple, 528},         {RockShrine, 330},        {RockIdol, 94},           {Golem, 221},
    {Road, 529},              {Trench, 530},            {Signpost, 531},
};

// Several types map to one text: 0, 1 and 2 all give 576, whatever the sex or role of the unit.
const NameText<ObjectTypeId> kSpeciesTexts[] = {
    {NeanderthalMale, 576}, {NeanderthalFemale, 576}, {NeanderthalShaman, 576}, {CromagnonMale, 577},
    {CromagnonFemale, 577}, {CromagnonShaman, 577},   {Saurian, 578},           {SaurianShaman, 578},
    {Raptor, 579},          {Pterodactyl, 580},       {TRex, 581},
};

const NameText<ObjectTypeId> kWarriorTexts[] = {{NeanderthalMale, 582}, {CromagnonMale, 583}, {Saurian, 584}};

// The rows equal those of kSpeciesTexts, but only GetZombieText reads them, so a changed species
// number must be entered in both tables to keep them alike.
const NameText<ObjectTypeId> kZombieTexts[] = {
    {NeanderthalMale, 576}, {NeanderthalFemale, 576}, {NeanderthalShaman, 576}, {CromagnonMale, 577},
    {CromagnonFemale, 577}, {CromagnonShaman, 577},   {Saurian, 578},           {SaurianShaman, 578},
    {Raptor, 579},          {Pterodactyl, 580},       {TRex, 581},
};

}  // namespace

// An unknown ritual still yields a text from the table, the placeholder, unlike the object-type
// look-ups below, which yield an empty string.
const char* GetRitualText(int32_t ritual)
{
    return LookUp(kRitualTexts, ritual, TextId::Placeholder);
}

const char* GetJobText(int32_t job)
{
    return LookUp(kJobTexts, job, kOtherJobName);
}

const char* GetItemKindText(int32_t kind)
{
    return LookUp(kItemKindTexts, kind, kOtherItemName);
}

const char* GetObjectTypeText(int32_t type)
{
    return LookUp(kObjectTypeTexts, type, kNoName);
}

const char* GetSpeciesText(int32_t type)
{
    return LookUp(kSpeciesTexts, type, kNoName);
}

// Only three types have a row, so a caller gets an empty string for NeanderthalFemale (1) although
// GetSpeciesText names her.
const char* GetWarriorText(int32_t type)
{
    return LookUp(kWarriorTexts, type, kNoName);
}

const char* GetZombieText(int32_t type)
{
    return LookUp(kZombieTexts, type, kNoName);
}
