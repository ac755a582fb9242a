// The console's object and order commands: creation by keyword, the main
// window's placement and ritual requests, the timed map events, and the
// operations on every object or on the selected ones (healing, damage,
// petrifying, unaffiliated and zombie marks, weapons, selection, facing and
// orders). They change the world directly: game thread, or the console
// holding WorldLock; random choices come from GameRandom.
#include "console/console_command.h"
#include "console/console_creation.h"
#include "console/console_interpreter.h"
#include "core/game_random.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "objects/animate_object.h"
#include "objects/base_object.h"
#include "objects/item_kind.h"
#include "objects/object_type.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/timed_event.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kDestroyingDamage = 2560;

// Every object of the list, gathered before any is acted on, so that an
// object destroyed on the way never breaks the walk.
std::vector<BaseObject*> AllObjects()
{
    std::vector<BaseObject*> all;
    Gamestate* gs = GetGamestate();
    if (!gs || !gs->objectList) return all;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) all.push_back(o);
    return all;
}

std::vector<BaseObject*> SelectedObjects()
{
    std::vector<BaseObject*> selected;
    for (BaseObject* o : AllObjects())
        if (o->IsSelected()) selected.push_back(o);
    return selected;
}

// ---- the object operations under the names the console commands use ----

// A lost object's activation time is its wake-up tick.
void SetLostTimer(BaseObject& o, int32_t time) { o.SetScenarioTag(time); }
// The scenario mark is the mark a scenario's shaman carries.
void SetScenarioMark(BaseObject& o, bool on) { o.SetMarked(on); }
// Assassination targets are the objects a scenario marks for its ASSASSINATE
// condition; the tribes count them every tick.
void SetAssassinationTarget(BaseObject& o, bool on) { o.SetScenarioFlag20(on); }
bool IsAssassinationTarget(BaseObject& o) { return o.GetScenarioFlag20(); }
// Stopping an object's activities ends its afflictions and blessings; the
// state tick is the tick its current effect began.
void StopActivities(BaseObject& o) { o.ClearEffects(); }
void SetStateTick(BaseObject& o, int32_t tick) { o.SetEffectStart(tick); }
// The zombie rule passes over objects posted at a building.
bool TestMovementFlag(BaseObject& o) { return o.IsGarrisoned(); }
// A rider turned to stone breaks apart when it is destroyed, as the ritual's
// stone does.
void SetSinkFlag(BaseObject& o, bool on) { o.SetFlagBit11(on ? 1 : 0); }

// An object becomes unaffiliated with the activation time.
void MakeLost(BaseObject& o, int32_t time)
{
    o.SetLost(true);
    SetLostTimer(o, time);
}

void ClearMarks(BaseObject& o)
{
    o.SetLost(false);
    SetLostTimer(o, 0);
    SetScenarioMark(o, false);
    SetAssassinationTarget(o, false);
    o.SetDamage(0);
}

// ---- creation ----

// The number of words of the command text.
size_t WordCount(const ConsoleCall& call)
{
    size_t n = 0;
    while (!call.Word(n).empty()) ++n;
    return n;
}

// The numbers read one after another from the word at `first` on: the
// count of items a "%s %s %i %i %i" read would give, less the two words.
size_t NumbersFrom(const ConsoleCall& call, size_t first, size_t most)
{
    size_t n = 0;
    while (n < most && call.Number(first + n)) ++n;
    return n;
}

bool Add(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    const size_t words = WordCount(call);
    if (words < 2 || words > 5 || call.text.find('?') != std::string::npos) {
        call.Print("Function \"add\" requires ONE to FOUR parameters:\n");
        PrintAddHelp(call.host);
        return false;
    }
    const std::string keyword = call.Word(1);
    const size_t items = 2 + NumbersFrom(call, 2, 3);
    bool made = false;
    switch (items) {
    case 2: made = AddObjectAtRandom(call.host, keyword); break;
    case 3: made = AddTribeObjectAtRandom(call.host, keyword, uint8_t(*call.Number(2))); break;
    case 4: made = AddObjectAt(call.host, keyword, HexPos(*call.Number(2), *call.Number(3), 0)); break;
    default:
        made = AddObjectByName(call.host, keyword, HexPos(*call.Number(2), *call.Number(3), 0),
                               uint8_t(*call.Number(4)));
        break;
    }
    if (made) call.Printf("ADDED: %s.\n\n", keyword.c_str());
    else call.Printf("Could not create object: %s.\n\n", keyword.c_str());
    return true;
}

// The editor modes end, with the main window's placement state.
void ClearEditorModes(ConsoleHost& host)
{
    ConsoleEditorModes modes;
    const ConsoleEditorModes now = host.EditorModes();
    modes.terrainEdit = now.terrainEdit;
    modes.align = now.align;
    host.SetEditorModes(modes);
    host.ClearPlacementMode();
}

bool Build(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    ClearEditorModes(call.host);
    const std::string keyword = call.Word(1).empty() ? std::string("hut") : call.Word(1);
    const size_t items = call.Word(1).empty() ? 1 : 2 + NumbersFrom(call, 2, 3);
    int32_t tribe = 1;
    int32_t column = 0, row = 0;
    if (items == 4) {
        column = *call.Number(2);
        row = *call.Number(3);
    } else if (items == 5) {
        tribe = *call.Number(2);
        column = *call.Number(3);
        row = *call.Number(4);
    } else {
        if (items == 3) tribe = *call.Number(2);
        const HexCoord random = GetHexMap()->RandomHex();
        column = random.col;
        row = random.row;
    }
    const int32_t level = column < 0 || row < 0 ? -1 : 0;
    BuildByName(call.host, keyword, int8_t(tribe), column, row, level);
    return true;
}

bool Drop(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    const size_t words = WordCount(call);
    const size_t numbers = NumbersFrom(call, 2, 2);
    if (!((words == 2) || (words == 4 && numbers == 2))) {
        call.Print("Function \"DROP\" requires ONE or THREE parameters:\n");
        return false;
    }
    const std::string keyword = call.Word(1);
    if (words == 2) {
        const bool dropped = DropResourceAtRandom(call.host, keyword);
        call.Printf(dropped ? "Dropped: %s.\n\n" : "NOT Dropped: %s.\n\n", keyword.c_str());
        return true;
    }
    const int32_t column = *call.Number(2), row = *call.Number(3);
    if (column >= 0) {
        const bool dropped = DropResource(call.host, HexPos(column, row, 0), keyword);
        call.Printf(dropped ? "Dropped: %s.\n\n" : "NOT Dropped: %s.\n\n", keyword.c_str());
        return true;
    }
    // The whole map: every hex where the item fits, and how many took it.
    HexMap* map = GetHexMap();
    const auto [columns, rows] = map->GetSize();
    int32_t placed = 0;
    bool known = false;
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t before = map->GetCell(c, r)->Item();
            known = DropResource(call.host, HexPos(c, r, 0), keyword) || known;
            placed += map->GetCell(c, r)->Item() != before ? 1 : 0;
        }
    if (known) call.Printf("Dropped: %s on %i hexes.\n\n", keyword.c_str(), placed);
    else call.Printf("NOT Dropped: %s.\n\n", keyword.c_str());
    return true;
}

// A camp of tribe T: fire, carver and a couple, offset by (dx, dy).
void MakeCamp(ConsoleHost& host, uint8_t tribe, int32_t dx, int32_t dy)
{
    AddObjectByName(host, "fire", HexPos(dx + 15, dy + 24, 0), tribe);
    AddObjectByName(host, "carver", HexPos(dx + 12, dy + 20, 0), tribe);
    AddObjectByName(host, "cm", HexPos(dx + 17, dy + 27, 0), tribe);
    AddObjectByName(host, "cf", HexPos(dx + 22, dy + 24, 0), tribe);
}

bool Eden(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    MakeCamp(call.host, 3, 0, 0);
    return true;
}

bool SuperEden(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    for (int32_t tribe = 2; tribe <= 6; ++tribe)
        MakeCamp(call.host, uint8_t(tribe), ((tribe - 2) % 4) * 30, (tribe / 4) * 50);
    return true;
}

// ---- requests for the main window ----

bool Place(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    ClearEditorModes(call.host);
    const std::string keyword = call.Word(1).empty() ? std::string("nm") : call.Word(1);
    const int32_t tribe = call.Word(1).empty() ? 1 : call.Number(2).value_or(1);
    call.host.RequestPlacement(keyword, uint8_t(tribe));
    call.Print("Left click on map to place object.\n");
    return true;
}

bool RitualRequest(ConsoleCall& call, int32_t number, int32_t value)
{
    call.host.MarkScenarioModified();
    ClearEditorModes(call.host);
    call.host.RequestRitual(number, value);
    call.Print("Left click on map to trigger ritual.\n");
    return true;
}

// "ritual NUMBER VALUE X Y CASTER", the line a click on the map makes of a
// pending request: a timed map event starts at the hex with the value as
// its trigger (0 now, negative perpetual), any other ritual 1..26 is cast
// there for the caster's slot.
bool StartRitualAt(ConsoleCall& call, int32_t number, int32_t value, int32_t column, int32_t row, int32_t caster)
{
    HexMap* map = GetHexMap();
    Gamestate* gs = GetGamestate();
    if (!map->ContainsCoord(column, row) || !gs) {
        call.Printf("Hex is outside of range - %i %i\n\n", column, row);
        return false;
    }
    const HexPos at(column, row, map->GetCell(column, row)->Height());
    switch (number) {
    case kEventEarthquake:
    case kEventVolcano:
    case kEventTarPit:
    case kEventGeyser:
    case kEventVolcanoHole: gs->NewTimedEvent(uint32_t(number), caster, at, HexPos(-1, -1, -1), value); return true;
    default: break;
    }
    if (number < 1 || number > 26 || caster < 0 || caster >= kPlayerSlots) {
        call.Printf("No ritual %i for tribe %i.\n\n", number, caster);
        return false;
    }
    gs->CastSpell(nullptr, at, at, number, caster);
    return true;
}

bool Ritual(ConsoleCall& call)
{
    const std::optional<int32_t> number = call.Number(1), value = call.Number(2), column = call.Number(3),
                                 row = call.Number(4), caster = call.Number(5);
    if (number && value && column && row && caster)
        return StartRitualAt(call, *number, *value, *column, *row, *caster);
    return RitualRequest(call, number.value_or(0), 0);
}

// A timed map event at the next click; its value is required.
bool EventRequest(ConsoleCall& call, int32_t kind)
{
    const std::optional<int32_t> value = call.Number(1);
    if (!value) {
        call.Printf("Function \"%s\" requires a value.\n\n", call.Word(0).c_str());
        return false;
    }
    return RitualRequest(call, kind, *value);
}

bool Volcano(ConsoleCall& call) { return EventRequest(call, kEventVolcano); }
bool Earthquake(ConsoleCall& call) { return EventRequest(call, kEventEarthquake); }
bool TarPit(ConsoleCall& call) { return EventRequest(call, kEventTarPit); }
bool Geyser(ConsoleCall& call) { return EventRequest(call, kEventGeyser); }

bool NoRituals(ConsoleCall&)
{
    Gamestate* gs = GetGamestate();
    if (gs && gs->timedEvents) gs->timedEvents->DeleteAll();
    return true;
}

// ---- every object of the list ----

bool Heal(ConsoleCall&)
{
    for (BaseObject* o : AllObjects()) {
        o->SetBurning(false);
        o->SetDamage(0);
    }
    return true;
}

bool Kill(ConsoleCall& call)
{
    const std::optional<int32_t> owner = call.Number(1);
    for (BaseObject* o : AllObjects())
        if (!owner || o->GetOwner() == *owner) o->TakeDamage(kDestroyingDamage, nullptr, 0, 0);
    if (owner) return true;
    HexMap* map = GetHexMap();
    const auto [columns, rows] = map->GetSize();
    for (int32_t column = 0; column < columns; ++column)
        for (int32_t row = 0; row < rows; ++row)
            if (map->CanPlaceItem(0, column, row)) map->PaintItemAt(0, column, row, 1, false, -1);
    return true;
}

bool Weapons(ConsoleCall&)
{
    for (BaseObject* o : AllObjects()) {
        switch (o->GetTypeIndex()) {
        case 3: o->SetItem(ToUnderlying(ItemKind::Bow)); break;
        case 4: o->SetItem(ToUnderlying(ItemKind::Boomerang)); break;
        case 0: o->SetItem(ToUnderlying(ItemKind::Club)); break;
        case 1: o->SetItem(ToUnderlying(ItemKind::ThrownAxe)); break;
        case 10: o->SetItem(ToUnderlying(ItemKind::Javelin)); break;
        default: break;
        }
    }
    return true;
}

bool PowerTrip(ConsoleCall&)
{
    for (BaseObject* o : AllObjects()) {
        const int32_t type = o->GetTypeIndex();
        if (type == ObjectTypeId::CromagnonMale || type == ObjectTypeId::NeanderthalMale) o->BecomeHero(0);
        else if (type == ObjectTypeId::CromagnonFemale || type == ObjectTypeId::NeanderthalFemale) o->BecomeShaman(0);
        else if (type == ObjectTypeId::Saurian && GameRandom(0, 1) == 1) o->BecomeHero(0);
        else if (type == ObjectTypeId::Saurian) o->BecomeShaman(0);
    }
    return true;
}

bool ClearAll(ConsoleCall& call)
{
    for (BaseObject* o : AllObjects()) ClearMarks(*o);
    call.Print("ALL CLEARED!\n\n");
    return true;
}

bool Dream(ConsoleCall&)
{
    for (BaseObject* o : AllObjects())
        if (o->GetLastOwner() >= 2) MakeLost(*o, 0);
    return true;
}

bool Timings(ConsoleCall& call)
{
    const std::string word = call.Word(1);
    double factor = 1.0;
    if (!word.empty()) {
        char* end = nullptr;
        const double read = std::strtod(word.c_str(), &end);
        if (end != word.c_str()) factor = read;
    }
    for (BaseObject* o : AllObjects()) {
        const int32_t time = o->GetScenarioTag();
        if (time == 0) continue;
        const double scaled = double(time) * factor;
        const int32_t result = scaled >= 2147483647.0 ? 2147483647 : scaled <= -2147483648.0 ? INT32_MIN : int32_t(scaled);
        SetLostTimer(*o, result < 11 ? 10 : result);
    }
    return true;
}

bool Isolate(ConsoleCall&)
{
    for (BaseObject* o : AllObjects()) {
        if (o->IsSelected()) continue;
        o->SetFlagBits10And14(1);
        o->TakeDamage(kDestroyingDamage, nullptr, 0, 0);
    }
    return true;
}

// The hexes within the radius of the centre, ring by ring: each ring starts
// r steps in direction 4 and walks r steps in each direction 0..5.
template <class Visit>
void ForEachHexWithin(HexCoord centre, int32_t radius, Visit visit)
{
    visit(centre);
    for (int32_t r = 1; r <= radius; ++r) {
        HexCoord hex = centre;
        for (int32_t i = 0; i < r; ++i) hex = NeighbourOf(hex.col, hex.row, 4);
        for (int dir = 0; dir < 6; ++dir)
            for (int32_t i = 0; i < r; ++i) {
                visit(hex);
                hex = NeighbourOf(hex.col, hex.row, dir);
            }
    }
}

bool Brisko(ConsoleCall&)
{
    HexMap* map = GetHexMap();
    for (BaseObject* o : AllObjects()) {
        const ObjectType* type = o->TypeRecord();
        if (!type || (type->TypeFlags.Flammability & 3) == 0 || type->TypeFlags.IsConstruction) continue;
        if (!o->CanBePetrified()) continue;
        StopActivities(*o);
        o->SetPetrified(true);
        o->Deselect();
        SetStateTick(*o, 0);
        o->ClearTask(false, 0, true, true);
        o->Unlink();
        if (o->IsFlyingClass() || o->IsInFlight()) continue;
        if (o->GetVehicle()) {
            o->AddDamage(kDestroyingDamage);
            SetSinkFlag(*o, true);
            continue;
        }
        // An object that stands nowhere leaves the map as it is, and ring
        // hexes beyond the edge are passed over.
        const HexPos station = o->GetStation();
        if (!map->ContainsCoord(station.col, station.row)) continue;
        const int32_t radius = type->FootprintRadius;
        if (o->GetMovementClass() >= 7) map->PaintItemAt(ToUnderlying(HexItemId::Blocker), station.col, station.row, radius, true, -1);
        ForEachHexWithin({station.col, station.row}, radius, [&](HexCoord hex) {
            if (map->ContainsCoord(hex.col, hex.row)) map->SetTerrain(hex.col, hex.row, ToUnderlying(GroundType::Stone));
        });
    }
    return true;
}

// ---- the selected objects ----

bool Zombie(ConsoleCall&)
{
    const Gamestate* gs = GetGamestate();
    for (BaseObject* o : SelectedObjects()) {
        if (o->IsZombie() || IsFetishItem(o->GetItem()) || IsShieldWeaponItem(o->GetItem()) || o->IsPetrified() ||
            TestMovementFlag(*o) || o->GetTypeIndex() >= ObjectTypeId::BeeSwarm)
            continue;
        StopActivities(*o);
        o->SetZombie(true);
        SetStateTick(*o, gs ? int32_t(gs->tick) : 0);
        o->SetStrength(uint8_t(std::min(255, 2 * int32_t(o->GetStrength(false)))));
        o->SetSpeed(uint8_t(o->GetSpeed() / 2));
        o->SetSmarts(1);
        o->SetSpirit(1);
    }
    return true;
}

int32_t CountLost(bool timedOnly)
{
    int32_t n = 0;
    for (BaseObject* o : AllObjects())
        if (o->IsLost(true) && (!timedOnly || o->GetScenarioTag() != 0)) ++n;
    return n;
}

bool Lost(ConsoleCall& call)
{
    for (BaseObject* o : SelectedObjects()) o->SetLost(true);
    call.Printf("Total Unaffiliated: %i\n\n", CountLost(false));
    return true;
}

bool Activate(ConsoleCall& call)
{
    const int32_t time = call.Number(1).value_or(0);
    for (BaseObject* o : SelectedObjects()) MakeLost(*o, time);
    call.Printf("Total Unaffiliated: %i\n\n", CountLost(true));
    return true;
}

// Damage to the selected objects: share tenths of their hit points, less
// `spare`, capped at the destroying damage.
bool Hurt(int32_t tenths, int32_t spare)
{
    for (BaseObject* o : SelectedObjects()) {
        const int32_t damage = tenths * int32_t(o->GetStrength(false)) - spare;
        o->SetDamage(std::min(damage, kDestroyingDamage));
    }
    return true;
}

bool HurtHalf(ConsoleCall&) { return Hurt(5, 0); }
bool DamageAllButOne(ConsoleCall&) { return Hurt(10, 1); }
bool Destroy(ConsoleCall&) { return Hurt(10, 0); }

bool Burn(ConsoleCall&)
{
    for (BaseObject* o : SelectedObjects()) {
        if (o->GetFlammability() == 0) continue;
        if (o->GetDamage() == 0) o->SetDamage(1);
        o->SetBurning(true);
    }
    return true;
}

bool Assassinate(ConsoleCall& call)
{
    for (BaseObject* o : SelectedObjects()) SetAssassinationTarget(*o, true);
    int32_t targets = 0;
    for (BaseObject* o : AllObjects()) targets += IsAssassinationTarget(*o) ? 1 : 0;
    call.Printf("Total Targets: %i\n\n", targets);
    return true;
}

bool Clear(ConsoleCall& call)
{
    for (BaseObject* o : SelectedObjects()) ClearMarks(*o);
    call.Print("CLEARED!\n\n");
    return true;
}

// ---- selection, facing and orders ----

bool SelectBy(ConsoleCall& call, bool byOwner)
{
    const std::optional<int32_t> value = call.Number(1);
    if (!value || !call.Word(2).empty()) return true;
    for (BaseObject* o : AllObjects()) {
        const int32_t key = byOwner ? o->GetLastOwner() : o->GetJob();
        o->SetSelected(key == *value, false);
    }
    return true;
}

bool Select(ConsoleCall& call) { return SelectBy(call, false); }
bool TribeSelect(ConsoleCall& call) { return SelectBy(call, true); }

bool Face(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    const std::optional<int32_t> direction = call.Number(1);
    if (!direction) {
        call.Print("Function \"face\" requires one parameter.\n\n");
        return false;
    }
    const int32_t normalised = ((*direction % 6) + 6) % 6;
    for (BaseObject* o : AllObjects())
        if (o->GetOwner() >= 0) o->SetStep(HexDirection::Of(normalised, 0, 1).Packed());
    return true;
}

bool GoTo(ConsoleCall& call)
{
    const std::optional<int32_t> column = call.Number(1), row = call.Number(2);
    if (!column || !row) {
        call.Print("Function \"goto\" requires coordinate pair.\n\n");
        return false;
    }
    for (BaseObject* o : AllObjects())
        if (o->GetOwner() >= 0) o->OrderMoveTo(HexPos(*column, *row, 0), 0, false);
    return true;
}

const ConsoleBinding kBindings[] = {
    {"add", Add},
    {"build", Build},
    {"drop", Drop},
    {"eden", Eden},
    {"supereden", SuperEden},
    {"place", Place},
    {"put", Place},
    {"ritual", Ritual},
    {"volcano", Volcano},
    {"earthquake", Earthquake},
    {"tarpit", TarPit},
    {"geyser", Geyser},
    {"norituals", NoRituals},
    {"brisko", Brisko},
    {"heal", Heal},
    {"isolate", Isolate},
    {"Zombie", Zombie},
    {"LOST", Lost},
    {"Activate", Activate},
    {"timings", Timings},
    {"dream", Dream},
    {"hurt", HurtHalf},
    {"damage", DamageAllButOne},
    {"destroy", Destroy},
    {"burn", Burn},
    {"Assassinate", Assassinate},
    {"clear", Clear},
    {"clearall", ClearAll},
    {"weapons", Weapons},
    {"powertrip", PowerTrip},
    {"kill", Kill},
    {"face", Face},
    {"goto", GoTo},
    {"select", Select},
    {"tribeselect", TribeSelect},
};

}  // namespace

std::span<const ConsoleBinding> ObjectCommandBindings()
{
    return kBindings;
}
