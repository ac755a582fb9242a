// Breeding and hatching: a breeder finds a partner of its race and a hut of
// its tribe, the two walk there and a child is born inside with statistics
// inherited from both parents; dinosaur breeders go to a nest instead, where
// a young one hatches. Every birth needs food for the newborn.
#include "core/game_random.h"
#include "objects/activity_id.h"
#include "objects/animate_object.h"
#include "objects/item_kind.h"
#include "objects/job_id.h"
#include "objects/object_category.h"
#include "objects/object_context.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object_steps.h"
#include "world/gamestate.h"
#include "world/sound_id.h"
#include "world/sound_link.h"
#include "world/technology_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

namespace {


bool CanFeed(BaseObject& o)
{
    // The type asked about is the parent's own, even where the child may turn out to be of another
    // type. An owner without a tribe cannot feed anyone.
    const Tribe* tribe = ststep::TribeOf(o.GetOwner());
    return tribe && tribe->CanFeed(o.Type);
}

// Food minus food needed covers the newborn of the object's type.
bool HasFoodFor(BaseObject& o)
{
    const Tribe* tribe = ststep::TribeOf(o.GetOwner());
    const ObjectType* type = o.TypeRecord();
    // With 10 food and 7 needed, a type that needs 3 still passes, since 10 - 7 >= 3.
    return tribe && type && tribe->GetFood() - tribe->GetFoodNeeded() >= int32_t(type->FoodNeeded);
}

// Fighting or otherwise engaged objects are neither taken as mates nor sent on to the hut.
bool Busy(BaseObject& o) { return o.GetAttackTarget() || o.GetTaskFlag28() || o.GetActivity() == ActivityId::AttackCell; }

// The newborn waits in the hut or nest it was born in.
void Settle(BaseObject& young, BaseObject& home)
{
    young.SetGarrisoned(true);
    young.SetConcealed(true);
    // The footprint-lifted flag is set directly: the newborn is indoors
    // and has no footprint to lift.
    if (young.IsAnimateObject()) static_cast<AnimateObject&>(young).MobileFlags |= kMvInside;
    // The link is kept on both sides: the newborn holds its home as second target, and the home
    // lists it as an occupant below.
    young.SetSecondTarget(&home);
    young.SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    young.SetStayStart(int32_t(objctx::GameTick()));
    home.AddOccupant(&young);
}

void MatingSound(BaseObject& parent, BaseObject& home)
{
    const ObjectType* type = parent.TypeRecord();
    // Played only when the home is on screen and the type has a mating sound set.
    if (type && ststep::OnScreen(home) && type->SoundIds[kSoundMating] != SoundId::NotSet)
        GetSoundLink().PlayVoice(type->SoundIds[kSoundMating], &parent);
}

// The technology a dinosaur needs to breed at a nest, -1 for types that do
// not breed there.
int32_t NestTechnology(int32_t type)
{
    switch (type) {
    // None is distinct from -1: it lets SeekNest skip the ownership test, while -1 ends the
    // search.
    case ToUnderlying(ObjectTypeId::Saurian): return ToUnderlying(TechnologyId::None);
    case ToUnderlying(ObjectTypeId::Raptor): return ToUnderlying(TechnologyId::RaptorBreeding);
    case ToUnderlying(ObjectTypeId::Pterodactyl): return ToUnderlying(TechnologyId::PterodactylBreeding);
    case ToUnderlying(ObjectTypeId::TRex): return ToUnderlying(TechnologyId::TRexBreeding);
    default: return -1;
    }
}

}  // namespace

bool StaticObject::CanBreed()
{
    if (!IsAnimateObject()) return false;
    if (IsGarrisoned() || GetState(false) > ObjectState::Repeated14 || GetOwner() < 0 || GetWantedItem() != ItemKind::None || GetActionState() > ObjectState::TurningNegative ||
        GetJob() != JobId::Breed || IsPetrified() || CarriedItem == ItemKind::Fetish || !IsBetweenSteps())
        return false;
    // A mating object stays eligible until it or its partner has set off for the hut, which shows
    // as UseSecondTarget. MeetBreedingPair relies on this when it asks the partner.
    if (!IsMating()) return true;
    BaseObject* partner = GetTarget();
    return GetActivity() != ActivityId::UseSecondTarget && !(partner && partner->GetActivity() == ActivityId::UseSecondTarget);
}

void StaticObject::SeekBreedingPair()
{
    BaseObject* partner = GetTarget();
    // A pair that is already mating on both sides is left to MeetBreedingPair.
    if (IsMating() && partner && partner->IsMating()) return;
    if (GetOwner() < 0 || !CanFeed(*this) || GetAttackTarget() || GetTaskFlag28() || GetActivity() == ActivityId::AttackCell) return;
    BaseObject* hut = FindOwnBuilding(ToUnderlying(ObjectCategory::Hut));
    if (!hut) {
        ClearTask(false, 0, true, true);
        return;
    }
    BaseObject* mate = FindMate();
    // FindMate can answer with the seeker itself, so this comes before the null and partner cases.
    if (mate == this) {
        // A Saurian breeds alone.
        ClearTask(false, 0, true, true);
        SetMating(true);
        SetSecondTarget(hut);
        // Being its own partner satisfies the partner check in BearChild, and the inherited
        // statistics then average the same value twice. There is nobody to meet, so it heads for
        // the hut at once.
        SetTarget(this);
        SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
    } else if (!mate) {
        SetMating(false);
    } else if (!mate->IsPlayerOrdered() && !Busy(*mate)) {
        // Runs twice with the roles swapped, so each ends up targeting and following the other
        // until MeetBreedingPair finds them close enough.
        for (auto [one, other] : {std::pair<BaseObject*, BaseObject*>{this, mate}, {mate, this}}) {
            one->ClearTask(false, 0, true, true);
            one->SetTarget(other);
            one->SetMating(true);
            one->SetActivity(ToUnderlying(ActivityId::Follow));
        }
    }
}

// Returns true only when the pair has just been sent to the hut. Too far apart or busy changes
// nothing, while a missing hut, food or willing partner breaks the pair up.
bool StaticObject::MeetBreedingPair()
{
    BaseObject* partner = GetTarget();
    if (!IsMating() || !partner || GetActivity() == ActivityId::UseSecondTarget || partner->GetActivity() == ActivityId::UseSecondTarget) return false;
    if (Busy(*this) || Busy(*partner)) return false;
    if (DistanceTo(partner) > 3) return false;
    BaseObject* hut = FindOwnBuilding(ToUnderlying(ObjectCategory::Hut));
    if (GetOwner() < 0) return false;
    // Lack of food is treated like lack of a hut, so both fall through to the clearing at the end.
    if (!CanFeed(*this)) hut = nullptr;
    if (hut && partner->CanBreed()) {
        partner->SetMating(true);
        partner->SetTarget(this);
        partner->SetSecondTarget(hut);
        SetSecondTarget(hut);
        // The slower partner leads the way.
        const bool faster = GetSpeed() > partner->GetSpeed();
        (faster ? partner : static_cast<BaseObject*>(this))->SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
        (faster ? static_cast<BaseObject*>(this) : partner)->SetActivity(ToUnderlying(ActivityId::Follow));
        // At equal speeds this object leads and the partner follows.
        return true;
    }
    ClearTask(false, 0, true, true);
    partner->ClearTask(false, 0, true, true);
    return false;
}

void StaticObject::BearChild()
{
    BaseObject* partner = GetTarget();
    BaseObject* hut = GetSecondTarget();
    Gamestate* state = GetGamestate();
    const ObjectType* type = TypeRecord();
    // Food is tested again here because the tribe's supply may have changed during the walk.
    if (!partner || !hut || !state || !type || GetOwner() < 0 || !CanFeed(*this)) return;

    int32_t childType = Type;
    // The child's type number is the partner's or one below it: a partner of type 12 gives 12 or
    // 11. The Sex 2 branch counts from this object's own type in the same way, so the paired types
    // must keep adjacent numbers.
    if (type->TypeFlags.Sex == 1) childType = partner->Type - GameRandom(0, 1);
    else if (Type == ObjectTypeId::Saurian) childType = ToUnderlying(ObjectTypeId::Saurian);
    else if (type->TypeFlags.Sex == 2) childType = Type - GameRandom(0, 1);
    const ObjectType* child = objctx::TypeOf(childType);
    if (!child) return;

    // The base values come from the child's type, which can differ from this parent's.
    const int32_t strength = InheritStat(GetInnateStrength(), partner->GetInnateStrength(), child->BaseStrength);
    const int32_t speed = InheritStat(GetInnateSpeed(), partner->GetInnateSpeed(), child->BaseSpeed);
    const int32_t smarts = InheritStat(GetInnateSmarts(), partner->GetInnateSmarts(), child->BaseSmarts);
    const int32_t spirit = InheritStat(GetInnateSpirit(), partner->GetInnateSpirit(), child->BaseSpirit);
    const WorldPos at = ststep::HexCentre(hut->HexPosition.col, hut->HexPosition.row, hut->HexPosition.level);
    BaseObject* born = state->AllocObject(childType, GetOwner(), at.x, at.y, at.z, strength, speed, smarts, spirit);
    if (!born) return;
    Settle(*born, *hut);
    MatingSound(*this, *hut);
}

int32_t StaticObject::InheritStat(int32_t own, int32_t other, int32_t base)
{
    // A base of 0 or 1 is passed on unchanged, whatever the parents have.
    if (base == 0 || base == 1) return base;
    // Integer division drops the half: 5 and 8 give 6.
    const int32_t mid = (own + other) / 2;
    if (mid == 0 || mid == 1) return 1;
    const int32_t d = mid - base;
    // Far from the base the result is certain: mid 9 with base 4 gives 8, mid 4 with base 7 gives
    // 5. These two returns also keep d within -2 to 4, exactly the seven rows of the table below,
    // so limits and table must change together.
    if (d >= 5) return mid - 1;
    if (d <= -3) return mid + 1;
    // The child tends toward the type's base value; technology 23 makes the
    // good outcomes likelier.
    const int32_t c = GameRandom(1, 100) - GetTech23Level();
    struct Odds {
        int32_t upAtMost;    // mid + 1 when c <= this
        int32_t downAbove;   // mid - 1 when c > this
    };
    static constexpr Odds kOdds[] = {{25, 1000}, {25, 90}, {25, 75}, {10, 75}, {5, 75}, {1, 75}, {-1000, 75}};
    const Odds& odds = kOdds[d + 2];
    // At d = 0 the row is {25, 75}: with level 0, rolls up to 25 raise the value, rolls above 75
    // lower it and the rest keep it. Level 10 shifts this to 35 raising and 15 lowering. The 1000
    // and -1000 entries rule out lowering at d = -2 and raising at d = 4.
    if (c <= odds.upAtMost) return mid + 1;
    if (c > odds.downAbove) return mid - 1;
    return mid;
}

void StaticObject::SeekNest()
{
    const int32_t tech = NestTechnology(Type);
    if (GetOwner() < 1 || tech < 0) return;
    BaseObject* nest = FindOwnBuilding(ToUnderlying(ObjectCategory::Nest));
    if (!nest) return;
    const Gamestate* state = GetGamestate();
    // Without a game state or technology table, a needed technology counts as not owned.
    if (tech != TechnologyId::None && !(state && state->technology && state->technology->IsOwnedByOwnerOf(this, tech))) return;
    if (!HasFoodFor(*this)) return;
    // Nest breeding has no partner, and HatchAtNest reads only the second target.
    SetTarget(nullptr);
    SetSecondTarget(nest);
    SetActivity(ToUnderlying(ActivityId::UseSecondTarget));
}

void StaticObject::HatchAtNest()
{
    BaseObject* nest = GetSecondTarget();
    Gamestate* state = GetGamestate();
    const ObjectType* type = TypeRecord();
    if (!nest || !state || !type || GetOwner() < 0 || !HasFoodFor(*this)) return;

    // The single parent stands in for both, so the mean is its own value.
    const int32_t strength = InheritStat(GetInnateStrength(), GetInnateStrength(), type->BaseStrength);
    const int32_t speed = InheritStat(GetInnateSpeed(), GetInnateSpeed(), type->BaseSpeed);
    // Types other than Saurian get the base smarts and no spirit, with no inheritance roll.
    int32_t smarts = type->BaseSmarts;
    int32_t spirit = 0;
    if (Type == ObjectTypeId::Saurian) {
        smarts = InheritStat(GetInnateSmarts(), GetInnateSmarts(), type->BaseSmarts);
        spirit = InheritStat(GetInnateSpirit(), GetInnateSpirit(), type->BaseSpirit);
    }
    const WorldPos at = ststep::HexCentre(nest->HexPosition.col, nest->HexPosition.row, nest->HexPosition.level);
    BaseObject* young = state->AllocObject(Type, GetOwner(), at.x, at.y, at.z, strength, speed, smarts, spirit);
    if (!young) return;
    // Set only once the young one exists, so a failed allocation leaves the nest's item alone.
    nest->SetItem(type->EggItem);
    Settle(*young, *nest);
    if (Type == ObjectTypeId::Pterodactyl) {
        // The young Pterodactyl is moved from the nest's centre to the parent's position. Anchor,
        // destination and station are then read back from it, so the move has to come first.
        young->SetWorldPosition(WorldPosition.x, WorldPosition.y, WorldPosition.z);
        young->Anchor = young->WorldPosition;
        const HexPos hex = young->HexPosition;
        young->SetDestination(hex.col, hex.row, hex.level);
        young->SetStation(hex.col, hex.row, hex.level);
    }
    MatingSound(*this, *nest);
}
