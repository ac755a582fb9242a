// Impact sounds: what struck (the weapon class) and what was struck (the
// material class), and how hard, choose the sound of a blow or a landing.
#include "audio/sound_environment.h"
#include "audio/sound_manager.h"
#include "map/ground_type.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_category.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/religion_id.h"
#include "world/sound_id.h"
#include "world/tribe.h"

namespace {

// All materials are zero or above, which leaves -1 free for "no material".
enum Material { kFlesh, kWood, kStone, kPlant, kGround, kBeeSwarm, kShark, kSacred };
// ImpactSoundId tests kChop to kBite as one range, so these four must stay adjacent; the others
// are settled before that test or give no sound there.
enum Weapon { kNone = 0, kDeath = 1, kSky = 2, kEarth = 3, kBees = 4, kChop = 5, kPierce = 6, kBlunt = 7,
              kBite = 8, kLava = 10 };

int32_t TargetMaterial(BaseObject& target)
{
    const int32_t type = target.GetTypeIndex();
    const int32_t category = target.GetCategory();
    if (IsShrineCategory(category)) return kSacred;
    if (type == ObjectTypeId::BeeSwarm) return kBeeSwarm;
    if (type == ObjectTypeId::Shark) return kShark;
    if (type == ObjectTypeId::Raft || type == ObjectTypeId::JavelinThrower || type == ObjectTypeId::Catapult) return kWood;
    // Tested before the structure category, so a petrified target sounds of stone whatever its
    // category.
    if (target.IsPetrified() || type == ObjectTypeId::RockIdol || type == ObjectTypeId::Golem) return kStone;
    if (IsStructureCategory(category)) {
        const int32_t wood = target.GetDeliveredWood(), stone = target.GetDeliveredStone();
        // The draw weighs the two materials: with 30 wood and 10 stone, a result below 30 means
        // wood, about three times in four. With no wood delivered the result cannot be below 0, so
        // the answer is stone.
        return GetSoundEnvironment().LocalRandom(0, wood + stone) < wood ? kWood : kStone;
    }
    return kFlesh;
}

// The material of the hex, or -1 outside the map.
int32_t HexMaterial(int32_t column, int32_t row)
{
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(column, row) : nullptr;
    // A missing map ends here too.
    if (!cell) return -1;
    const int32_t item = cell->Item();
    if (item == HexItemId::Wall) return kWood;
    // An item that is neither wood nor plant falls through to the ground beneath it, as does any
    // item but a wall while there is no type table.
    if (item != HexItemId::None) {
        if (const ObjectTypeTable* types = GetObjectTypeTable()) {
            const HexItemRecord& record = types->HexItem(item);
            if (record.ItemFlags & 4) return kWood;
            if (record.ItemClass == kPlantClass) return kPlant;
        }
    }
    const int32_t ground = cell->Ground();
    if (ground == GroundType::Stone || ground == GroundType::Quarry) return kStone;
    return kGround;
}

// The weapon class of the attacker, or -1 when the answer is false at once.
int32_t AttackerWeapon(BaseObject& attacker, int32_t& material, int32_t& strength)
{
    const int32_t type = attacker.GetTypeIndex();
    const int32_t category = attacker.GetCategory();
    const int32_t item = attacker.GetItem();
    if (type == ObjectTypeId::ExplodingRock) return kBlunt;
    if (type == ObjectTypeId::LavaRock) return kLava;
    if (type == ObjectTypeId::ThrownBucket) return kSky;
    if (type == ObjectTypeId::Tornado) {
        // Blunt on ground would be silent and blunt on stone or plant would give a chopping sound;
        // as wood at strength 2 they all give DamageHardWood. Flesh stays flesh and gives
        // DamageHardFlesh.
        if (material == kStone || material == kPlant || material == kGround) material = kWood;
        strength = 2;
        return kBlunt;
    }
    if (type == ObjectTypeId::Javelin) return kPierce;
    if (item == ItemKind::Fetish) {
        const int32_t owner = attacker.GetLastOwner();
        // Without an owner there is no religion to choose by, so PlayImpactSound answers false and
        // plays nothing.
        if (owner < 0) return -1;
        const Gamestate* game = GetGamestate();
        const Tribe* tribe = game ? game->GetTribe(owner) : nullptr;
        switch (tribe ? tribe->GetReligion() : -1) {
        case ToUnderlying(ReligionId::Earth): return kEarth;
        case ToUnderlying(ReligionId::Death): return kDeath;
        case ToUnderlying(ReligionId::Sky): return kSky;
        default: return kBlunt;
        }
    }
    if (item == ItemKind::Torch) return kEarth;
    if (type == ObjectTypeId::BeeSwarm) return kBees;
    if (item == ItemKind::Pickaxe || item == ItemKind::ThrownAxe || item == ItemKind::AxeAndShield || item == ItemKind::SwordAndShield) return kChop;
    if (item == ItemKind::Boomerang || item == ItemKind::Bow || item == ItemKind::SpearAndShield || item == ItemKind::Javelin) return kPierce;
    if ((item == ItemKind::None && (category == ObjectCategory::Neanderthal || category == ObjectCategory::Cromagnon)) || type == ObjectTypeId::TRex || item == ItemKind::Club || type == ObjectTypeId::Golem) return kBlunt;
    if ((item == ItemKind::None && category == ObjectCategory::Saurian) || category == ObjectCategory::Dinosaur) return kBite;
    // Not a refusal like -1: a swarm, a shrine or a shark can still sound, since ImpactSoundId
    // looks at those materials before the weapon.
    return kNone;
}

}  // namespace

// Special materials are settled first, then the weapons that sound alike on everything, and last
// the table of ordinary weapons by material. Strength 1 is a light blow and 2 a heavy one; any
// other value counts as not struck. For example, kPierce on kWood gives DamageChopWood at 1,
// DamageHardWood at 2 and None at 0.
int32_t SoundManager::ImpactSoundId(int32_t weapon, int32_t material, int32_t strength)
{
    const bool struck = strength == 1 || strength == 2;
    if (material == kBeeSwarm) return struck ? ToUnderlying(SoundId::TorchSwing) : ToUnderlying(SoundId::None);
    if (material == kShark) {
        if (strength == 0) return ToUnderlying(SoundId::SmallSplash);
        // A shark that is hit goes on as flesh, so the weapon decides its sound.
        material = kFlesh;
    }
    if (material == kSacred) return struck ? ToUnderlying(SoundId::ManaDamage) : ToUnderlying(SoundId::None);
    // This and the next two tests ignore the strength, so these weapons sound even at 0.
    if (weapon == kLava) return ToUnderlying(SoundId::MeteorImpact);
    if (weapon == kDeath) return ToUnderlying(SoundId::PoisonSwing);
    if (weapon == kSky) return ToUnderlying(SoundId::Zap);
    if (weapon == kEarth) return struck ? ToUnderlying(SoundId::TorchSwing) : ToUnderlying(SoundId::None);
    if (weapon == kBees) return struck ? ToUnderlying(SoundId::BeeSwing) : ToUnderlying(SoundId::None);
    // Turns away kNone and values outside the range, so the table below sees only chop, pierce,
    // blunt and bite at strength 1 or 2.
    if (weapon < kChop || weapon > kBite || !struck) return ToUnderlying(SoundId::None);
    const bool heavy = strength == 2;
    switch (material) {
    case kFlesh:
        // Strength matters here for chop and pierce alone; a blunt blow always gives the hard
        // sound and a bite its own.
        if (weapon == kChop || weapon == kPierce) return heavy ? ToUnderlying(SoundId::DamageHardFlesh) : ToUnderlying(SoundId::DamageChopFlesh);
        return weapon == kBlunt ? ToUnderlying(SoundId::DamageHardFlesh) : ToUnderlying(SoundId::DamageBite);
    case kWood:
        if (weapon == kChop || weapon == kPierce) return heavy ? ToUnderlying(SoundId::DamageHardWood) : ToUnderlying(SoundId::DamageChopWood);
        return weapon == kBlunt ? ToUnderlying(SoundId::DamageHardWood) : ToUnderlying(SoundId::None);
    case kStone: return weapon == kBite ? ToUnderlying(SoundId::DamageBite) : ToUnderlying(SoundId::DamageChopStone);
    case kPlant: return weapon == kBite ? ToUnderlying(SoundId::None) : ToUnderlying(SoundId::DamageChopWood);
    case kGround: return weapon == kChop || weapon == kPierce ? ToUnderlying(SoundId::DamageChopStone) : ToUnderlying(SoundId::None);
    default: return ToUnderlying(SoundId::None);
    }
}

bool SoundManager::ChooseImpactSound(int32_t weapon, int32_t material, int32_t strength)
{
    const int32_t id = ImpactSoundId(weapon, material, strength);
    // A negative id is never passed to PlaySound; the answer is then false.
    return id >= 0 && PlaySound(id, 0, 0);
}

bool SoundManager::PlayImpactSound(BaseObject* attacker, BaseObject* target, int32_t column, int32_t row,
                                   int32_t strength)
{
    // With no attacker there is nothing to play, and that counts as success.
    if (!attacker) return true;
    // The hex matters only when there is no target object; column and row are otherwise unused.
    int32_t material = target ? TargetMaterial(*target) : HexMaterial(column, row);
    if (material < 0) return false;
    // Must run before the sound is chosen, as it may rewrite the material and this function's own
    // copy of the strength.
    const int32_t weapon = AttackerWeapon(*attacker, material, strength);
    if (weapon < 0) return false;
    return ChooseImpactSound(weapon, material, strength);
}
