// The console's terrain editing commands: the main window's map-editor
// modes, heights and height maps, ground variants, the sea level, tar, hex
// items and plants, fog and exploration, the wind and the map's growth rate.
// They change the world directly: game thread, or the console holding
// WorldLock.
#include "console/console_command.h"
#include "console/console_interpreter.h"
#include "console/console_editor.h"
#include "core/game_random.h"
#include "files/file_check.h"
#include "map/ground_type.h"
#include "map/hex_geometry.h"
#include "map/hex_item_id.h"
#include "map/hex_map.h"
#include "map/liquid_type.h"
#include "objects/base_object.h"
#include "objects/object_type.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <strings.h>

namespace {

// Edits the map from the console, either by switching the main window's editor modes or by
// changing cells and objects at once. A mode command reads the host's current modes, takes a fresh
// set from Cleared, fills in its own field and stores the set with SetEditorModes, so starting one
// tool ends the others. Direct commands walk the map with ForEachCell or the object list with
// ForEachObject, or call the hex map, and many then ask the host for a redraw. SetSeaLevel and
// SetStructureTarred stand outside the unnamed namespace for other callers.
constexpr const char* kNotInEditMode = "Not in terrain edit mode!  Type editterrain";
// The highest level "sea" accepts; the limit itself is allowed.
constexpr int32_t kMaxSeaLevel = 1000;
constexpr int32_t kFullFog = 31;

// Every editor mode but terrain-edit and align ends, and so does the
// placement state; the caller then sets its own mode.
ConsoleEditorModes Cleared(ConsoleHost& host)
{
    // The placement state ends at once, but the returned set takes effect only when the caller
    // passes it to SetEditorModes. Fields other than the two copied here hold their defaults, so a
    // command that toggles a mode must take the old value from the host, not from this result.
    const ConsoleEditorModes now = host.EditorModes();
    ConsoleEditorModes modes;
    modes.terrainEdit = now.terrainEdit;
    modes.align = now.align;
    host.ClearPlacementMode();
    return modes;
}

// The whole map is drawn anew: the view, its terrain and the map's flag.
void RedrawMap(ConsoleHost& host)
{
    host.RedrawWorldView();
    host.RequestRedrawAll();
}

// Calls the visitor with the cell, its column and its row, column by column. It works on the live
// cells, so changes made by the visitor stay in the map.
template <class Visit>
void ForEachCell(HexMap& map, Visit visit)
{
    const auto [columns, rows] = map.GetSize();
    for (int32_t column = 0; column < columns; ++column)
        for (int32_t row = 0; row < rows; ++row) visit(*map.GetCell(column, row), column, row);
}

// Visits the objects in list order and does nothing without a game state or object list. The next
// object is looked up from the current one after the visit, so a visitor must not remove the
// object it is given.
template <class Visit>
void ForEachObject(Visit visit)
{
    Gamestate* gs = GetGamestate();
    if (!gs || !gs->objectList) return;
    for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) visit(*o);
}

// Returns false in all cases, so a handler can print the refusal and fail in one return statement.
bool RefuseOutsideEditMode(ConsoleCall& call, bool lineBreak)
{
    call.Print(std::string(kNotInEditMode) + (lineBreak ? "\n" : ""));
    return false;
}

// ---- editor modes ----

bool EditTerrain(ConsoleCall& call)
{
    ConsoleEditorModes modes = Cleared(call.host);
    // Cleared has carried the old terrainEdit over, so this flips it. Entering and leaving both
    // end the other tools, except align.
    modes.terrainEdit = modes.terrainEdit ? 0 : 1;
    call.host.SetEditorModes(modes);
    call.Print(modes.terrainEdit ? "Entering Terrain Edit Mode.\n" : "Exiting Terrain Edit Mode.\n");
    return true;
}

bool SelectMode(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    // Outside terrain edit mode this does nothing and still succeeds, without the message that
    // "paint" or "liquid" gives.
    if (!now.terrainEdit) return true;
    ConsoleEditorModes modes = Cleared(call.host);
    modes.select = now.select ? 0 : 1;
    call.host.SetEditorModes(modes);
    return true;
}

bool Paint(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    if (!now.terrainEdit) return RefuseOutsideEditMode(call, true);
    ConsoleEditorModes modes = Cleared(call.host);
    // Any ground mode counts as on: in mountain mode, where ground is 2, "paint" switches it off.
    // "editground" compares with 1 instead and would change 2 to 1.
    modes.ground = now.ground ? 0 : 1;
    call.host.SetEditorModes(modes);
    return true;
}

bool Liquid(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    if (!now.terrainEdit) return RefuseOutsideEditMode(call, true);
    ConsoleEditorModes modes = Cleared(call.host);
    modes.liquid = now.liquid ? 0 : 1;
    // The level is copied by hand because Cleared does not keep it; without this, toggling the
    // liquid tool would lose the level set by "flood".
    modes.floodLevel = now.floodLevel;
    call.host.SetEditorModes(modes);
    return true;
}

bool Delete(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    if (!now.terrainEdit) {
        RefuseOutsideEditMode(call, false);
        call.host.ErrorAlert();
        return false;
    }
    ConsoleEditorModes modes = Cleared(call.host);
    modes.remove = now.remove ? 0 : 1;
    call.host.SetEditorModes(modes);
    return true;
}

bool Align(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    if (!now.terrainEdit) return RefuseOutsideEditMode(call, true);
    ConsoleEditorModes modes = Cleared(call.host);
    const std::optional<int32_t> value = call.Number(1);
    // A number is stored in its low eight bits; without one the setting is toggled. Cleared keeps
    // align, so the other tools leave it as it is.
    modes.align = value ? uint8_t(*value) : (now.align ? 0 : 1);
    call.host.SetEditorModes(modes);
    return true;
}

bool Flood(ConsoleCall& call)
{
    if (!call.host.EditorModes().terrainEdit) return RefuseOutsideEditMode(call, false);
    ConsoleEditorModes modes = Cleared(call.host);
    const std::optional<int32_t> level = call.Number(1);
    // "flood 40" switches the liquid tool on with level 40. Plain "flood" switches it off, leaves
    // the flood level at its default and returns false.
    modes.liquid = level ? 1 : 0;
    if (level) modes.floodLevel = *level;
    call.host.SetEditorModes(modes);
    return level.has_value();
}

// Movement classes: the name printed and the sample object type.
struct MoveClass {
    const char* name;
    int32_t sampleType;
};

// Maps a class number to its entry. Some numbers share one, such as 6 and 7 or 11 and 13, while 9
// and 10 differ only in name. Numbers without a case, among them 0, 12, 17 and 18, give an empty
// name and sample type -1, which "move" treats as none.
MoveClass MoveClassOf(int32_t moveClass)
{
    switch (moveClass) {
    case 1: return {"WallImmobile", 34};
    case 2: return {"SmallImmobile", 61};
    case 3: return {"MediumImmobile", 53};
    case 4: return {"LargeImmobile", 47};
    case 5: return {"HugeImmobile", 70};
    case 6:
    case 7: return {"SmallBiped", 3};
    case 8: return {"LargeBiped", 17};
    case 9: return {"Wheeled", 32};
    case 10: return {"Tar Walking", 32};
    case 11:
    case 13: return {"Floating", 30};
    case 14: return {"Swimming", 20};
    case 15: return {"Hovering", 18};
    case 16: return {"Flying", 16};
    default: return {"", -1};
    }
}

// Null when the type table does not exist or the number lies outside it, so callers must test the
// result.
const ObjectType* TypeRecordOf(int32_t type)
{
    const ObjectTypeTable* types = GetObjectTypeTable();
    return types && type >= 0 && type < kObjectTypeCount ? &types->Type(type) : nullptr;
}

bool Move(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    if (!now.terrainEdit) return RefuseOutsideEditMode(call, true);
    // Without a number and without a current sample, "move" starts at class 1.
    int32_t moveClass = 1;
    if (const std::optional<int32_t> number = call.Number(1)) {
        moveClass = *number;
    } else if (now.sampleType >= 0) {
        const ObjectType* sample = TypeRecordOf(now.sampleType);
        // Without a number the command steps on from the current sample: one with MovementClass 8
        // gives 9, "Wheeled" with sample type 32. A sample without a record counts as class 0 and
        // leads to 1.
        moveClass = (sample ? sample->MovementClass : 0) + 1;
    }
    // Past the last class the number becomes -1, which has no entry and clears the sample. The
    // next "move" without a number then starts again at 1.
    if (moveClass >= 19) moveClass = -1;
    const MoveClass entry = MoveClassOf(moveClass);
    // Prints the first half of a line that is completed below, either with the class number and
    // type name or with "---none---".
    call.Print(entry.name);
    ConsoleEditorModes modes = Cleared(call.host);
    modes.sampleType = entry.sampleType;
    call.host.SetEditorModes(modes);
    if (entry.sampleType < 0) {
        call.Print("---none---\n");
    } else {
        const ObjectType* sample = TypeRecordOf(entry.sampleType);
        call.Printf("(%i)%s\n", moveClass, sample ? sample->TypeName : "");
    }
    return true;
}

bool EditGround(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    ConsoleEditorModes modes = Cleared(call.host);
    // Ground mode 1 is set here and 2 by "mountain"; both use one field, so they exclude each
    // other. Typing the word of the other mode switches over directly, and repeating the same word
    // switches off. Neither command needs terrain edit mode.
    modes.ground = now.ground == 1 ? 0 : 1;
    call.host.SetEditorModes(modes);
    call.Print(modes.ground == 1 ? "Entering Ground Edit Mode.\n" : "Exiting Ground Edit Mode.\n");
    return true;
}

bool Mountain(ConsoleCall& call)
{
    const ConsoleEditorModes now = call.host.EditorModes();
    ConsoleEditorModes modes = Cleared(call.host);
    modes.ground = now.ground == 2 ? 0 : 2;
    call.host.SetEditorModes(modes);
    call.Print(modes.ground == 2 ? "Entering MOUNTAIN RANGE Mode.\n" : "Exiting MOUNTAIN RANGE Mode.\n");
    return true;
}

// ---- hex-item placement ----

// Chooses the brush's item (KIND + 35); kind -1 or an item outside 1..76
// only ends the editor modes. False with a usage line without a kind.
bool EnterBrush(ConsoleCall& call, const char* keyword, bool dead)
{
    // Tested before Cleared is called, so a line without a kind leaves the current modes
    // untouched.
    const std::optional<int32_t> kind = call.Number(1);
    if (!kind) {
        call.Printf("Function \"%s\" requires a plant kind.\n\n", keyword);
        return false;
    }
    ConsoleEditorModes modes = Cleared(call.host);
    const int32_t item = *kind + ToUnderlying(kFirstPlantItem);
    // With the first plant item at 35, kind 0 gives item 35, and kind 41 gives 76, the last one
    // allowed. Kind -1 needs its own test, because it would give item 34, which is inside the
    // range.
    if (*kind != -1 && item >= 1 && item <= kLastHexItem) {
        modes.brushOn = 1;
        modes.brushItem = item;
        modes.brushDead = dead ? 1 : 0;
    }
    // The modes are stored even when no brush was chosen; that is how kind -1 ends the current
    // tool.
    call.host.SetEditorModes(modes);
    return true;
}

bool Tree(ConsoleCall& call) { return EnterBrush(call, "tree", false); }
bool DeadTree(ConsoleCall& call) { return EnterBrush(call, "deadtree", true); }

bool DropTree(ConsoleCall& call)
{
    // The row comes before the column here, the other way round from "plant" and "hexobject". All
    // three numbers are checked before EnterBrush runs, so an incomplete line changes no mode.
    const std::optional<int32_t> kind = call.Number(1), row = call.Number(2), column = call.Number(3);
    if (!kind || !row || !column) {
        call.Print("Function \"droptree\" requires a plant kind, a row and a column.\n\n");
        return false;
    }
    if (!EnterBrush(call, "droptree", false)) return false;
    // EnterBrush also returns true when it chose no item, so only brushOn tells whether there is
    // something to paint. The brush stays on afterwards, as it does after "tree".
    if (call.host.EditorModes().brushOn) call.host.PaintHexItem(*column, *row);
    return true;
}

// ---- heights ----

bool Sculpt(ConsoleCall& call)
{
    std::string name = call.Word(1);
    // The reader adds the height map's ".BMP" itself: the file's full name,
    // as the scenario folder shows it, names the same file.
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".bmp") == 0) name.resize(name.size() - 4);
    // Tested after the ending is cut off. A name of just ".bmp" is not cut, as it has no more than
    // four characters.
    if (name.empty()) {
        call.Print("Function \"sculpt\" requires a file name.\n\n");
        call.host.ErrorAlert();
        return false;
    }
    // Only a plain name may reach the import, so the console cannot be led into another folder.
    // This check and the one above return before any mode or height is changed.
    if (!IsBareFileName(name)) {
        call.Printf("\"%s\" is not a plain file name: give the name alone, without folders.\n\n", name.c_str());
        call.host.ErrorAlert();
        return false;
    }
    // The two optional numbers are the low and high values handed to the height map import; left
    // out, they are 0 and 255.
    const int32_t low = call.Number(2).value_or(0);
    const int32_t high = call.Number(3).value_or(255);
    ConsoleEditorModes modes = Cleared(call.host);
    modes.terrainEdit = 1;
    call.host.SetEditorModes(modes);
    Gamestate* gs = GetGamestate();
    // The game is paused while the heights change and set running again below. No return stands
    // between the two calls, so a failed import cannot leave it paused.
    if (gs) gs->SetMode(kModePaused, false);
    call.Print("Attempting to sculpt from BMP file...");
    HexMap* map = GetHexMap();
    // Only a successful import marks the scenario as modified and redraws the map. Success or
    // failure, the smoothing below follows and the command returns true.
    if (map && map->ImportHeightmap(name.c_str(), low, high)) {
        call.host.MarkScenarioModified();
        RedrawMap(call.host);
        call.Print("success!\n\n");
    } else {
        call.Print("failure!\n\n");
    }
    // Smoothing is part of this line: it runs here, never sent on its own.
    call.RunNested("smooth");
    if (gs) gs->SetMode(kModeRunning, false);
    call.host.RequestRedrawAll();
    return true;
}

bool Smooth(ConsoleCall& call)
{
    call.Print("Begin smoothing.\n");
    if (HexMap* map = GetHexMap()) map->SmoothHeights();
    call.host.RequestRedrawAll();
    call.Print("Done smoothing!\n\n");
    return true;
}

bool Generate(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    // The map has no terrain generator: only the smoothing acts.
    if (HexMap* map = GetHexMap()) map->SmoothHeights();
    return true;
}

bool Seabed(ConsoleCall& call)
{
    const std::optional<int32_t> level = call.Number(1);
    HexMap* map = GetHexMap();
    // Works only with exactly one number: a second argument, like a missing level or map, ends the
    // command without a message but with success.
    if (!level || !call.Word(2).empty() || !map) return true;
    ForEachCell(*map, [&](HexCell& cell, int32_t column, int32_t row) {
        // Strictly below the level: with "seabed 5" a cell of height 4 turns to dirt and one of
        // height 5 keeps its ground.
        if (cell.Height() < *level) map->SetTerrain(column, row, ToUnderlying(GroundType::Dirt));
    });
    map->SetRedrawAll(1);
    return true;
}

// ---- ground variants ----

bool RandomWeight(ConsoleCall& call)
{
    HexMap* map = GetHexMap();
    if (!map) return true;
    call.host.RequestRedrawAll();
    const std::string word = call.Word(1);
    if (word.empty()) {
        // Without a word a single call with -1 in place of a ground type does the work.
        map->ShuffleGroundVariants(-1);
        return true;
    }
    // A word can stand for up to three ground types: "lava" shuffles 7, 8 and 9 in turn. The -1
    // entries only fill the row, and the test in the loop below must skip them, or they would act
    // like the call without a word.
    static const struct {
        const char* word;
        int32_t types[3];
    } kWords[] = {
        {"snow", {0, -1, -1}}, {"stone", {1, -1, -1}}, {"quarry", {2, -1, -1}}, {"grass", {3, 15, -1}},
        {"sand", {4, -1, -1}}, {"dirt", {5, 16, -1}},  {"burnt", {6, 13, -1}},  {"lava", {7, 8, 9}},
        {"road", {10, -1, -1}}, {"gold", {11, -1, -1}}, {"ice", {14, -1, -1}},
    };
    for (const auto& w : kWords) {
        if (strcasecmp(word.c_str(), w.word) != 0) continue;
        for (int32_t type : w.types)
            if (type >= 0) map->ShuffleGroundVariants(type);
        break;
    }
    return true;
}

// ---- liquids ----

bool Sea(ConsoleCall& call)
{
    // Marked before the number is read, so a line refused below marks the scenario too.
    call.host.MarkScenarioModified();
    RedrawMap(call.host);
    const std::optional<int32_t> number = call.Number(1);
    const std::optional<int32_t> liquidWord = number ? call.Number(2) : std::nullopt;
    // A liquid kind that is missing or out of range falls back to the sea, so "sea 40 -1" floods
    // with LiquidType::Sea.
    LiquidType kind = liquidWord && *liquidWord >= 0 && *liquidWord < kLiquidTypeCount ? LiquidType(*liquidWord) : LiquidType::Sea;
    // A missing number becomes -1 and is refused by the same test as a typed negative one.
    const int32_t level = number.value_or(-1);
    if (level < 0 || level > kMaxSeaLevel) {
        call.Printf("Sea Level must be from 0 to %i, try again.\n\n", kMaxSeaLevel);
        return false;
    }
    // Level 0 means no sea at all, whatever kind was typed, and SetSeaLevel then drains the cells.
    if (level == 0) kind = LiquidType::None;
    call.Printf("Setting Sea Level to %d.\n", level);
    HexMap* map = GetHexMap();
    if (map) SetSeaLevel(*map, level, kind);
    call.Print("DONE!\n\n");
    return true;
}

bool CoverInTar(ConsoleCall&)
{
    if (HexMap* map = GetHexMap())
        ForEachCell(*map, [](HexCell& cell, int32_t, int32_t) {
            // Skips empty cells before the item's record is looked up, and skips items whose flags
            // have neither of the two lowest bits set.
            if (cell.Item() == HexItemId::None || (HexMap::ItemRecord(cell.Item()).ItemFlags & 3) == 0) return;
            cell.SetTarred(true);
            cell.SetNeedsRedraw(true);
        });
    ForEachObject([](BaseObject& o) {
        const ObjectType* type = o.TypeRecord();
        // Objects are chosen by the same two low bits, here in the type's Flammability. An object
        // without a type record is left alone.
        if (!type || (type->TypeFlags.Flammability & 3) == 0) return;
        // Constructions get the coat through SetStructureTarred, other objects carry the tarred
        // state themselves.
        if (type->TypeFlags.IsConstruction) SetStructureTarred(o);
        else o.SetTarred(true);
    });
    return true;
}

// ---- hex items ----

// The hex of "ITEM [X Y]": the two numbers, or a random hex without both.
HexCoord HexOrRandom(ConsoleCall& call, const HexMap& map)
{
    // Both numbers are needed: with a column alone it is ignored and a random hex is used.
    const std::optional<int32_t> column = call.Number(2), row = call.Number(3);
    if (column && row) return {*column, *row};
    return map.RandomHex();
}

bool HexObject(ConsoleCall& call)
{
    const std::optional<int32_t> item = call.Number(1);
    HexMap* map = GetHexMap();
    // Item 0 is accepted here, while the brush commands start at 1.
    if (!item || *item < 0 || *item > kLastHexItem) {
        call.Printf("Function \"hexobject\" requires an item from 0 to %i [x y].\n\n", IdIndex(kLastHexItem));
        return false;
    }
    const HexCoord hex = HexOrRandom(call, *map);
    // When the item does not fit the hex, nothing is painted and no message appears, but the
    // command still succeeds.
    if (map->CanPlaceItem(*item, hex.col, hex.row)) map->PaintItemAt(*item, hex.col, hex.row, 1, false, -1);
    return true;
}

bool Plant(ConsoleCall& call)
{
    const std::optional<int32_t> kind = call.Number(1);
    HexMap* map = GetHexMap();
    // A missing kind gives -1, which lies below the first plant item and is refused like a kind
    // out of range. Kind 0 gives the first plant item.
    const int32_t item = kind ? *kind + ToUnderlying(kFirstPlantItem) : -1;
    if (item < kFirstPlantItem || item > kLastPlantItem) {
        call.Printf("Function \"plant\" requires a kind from 0 to %i [x y].\n\n", IdIndex(kLastPlantItem) - IdIndex(kFirstPlantItem));
        return false;
    }
    const HexCoord hex = HexOrRandom(call, *map);
    if (map->CanPlaceItem(item, hex.col, hex.row)) map->PaintItemAt(item, hex.col, hex.row, 1, false, -1);
    // Runs whether or not the plant was placed, so an item already on the hex is set to its full
    // amount as well. The null test covers typed coordinates that have no cell.
    if (HexCell* cell = map->GetCell(hex.col, hex.row); cell && cell->Item() != HexItemId::None)
        cell->SetItemAmount(HexMap::ItemRecord(cell->Item()).FullAmount & 0x7f);
    return true;
}

// ---- fog and exploration ----

void AfterFogChange(ConsoleHost& host)
{
    // Ends the three fog commands: fog and exploration belong to the scenario, so it is marked
    // modified before the view and the panels are drawn again.
    host.MarkScenarioModified();
    host.RedrawWorldView();
    host.RedrawFixedPanels();
    host.RequestRedrawAll();
}

bool Vorlon(ConsoleCall& call)
{
    // Without a number player 1 is meant. Player 3 sets bit 2 of the mask, value 4, and leaves the
    // other players' bits alone. A number outside 1 to 8 changes no mask, only the local fog.
    const int32_t player = call.Number(1).value_or(1);
    if (HexMap* map = GetHexMap())
        ForEachCell(*map, [&](HexCell& cell, int32_t, int32_t) {
            if (player >= 1 && player <= 8) cell.SetExploredMask(cell.ExploredMask() | (1u << (player - 1)));
            cell.SetLocalFog(kFullFog);
        });
    // Must follow the loop, since the block counts would otherwise still reflect the old explored
    // masks.
    if (HexMap* map = GetHexMap()) map->RecountExploredBlocks();
    AfterFogChange(call.host);
    return true;
}

bool Morden(ConsoleCall& call)
{
    const std::optional<int32_t> player = call.Number(1);
    // Only a player from 1 to 8 is handled alone: for player 3 a mask of 7 becomes 3. With no
    // number, or one out of range, the masks of all players are cleared.
    const bool one = player && *player >= 1 && *player <= 8;
    if (HexMap* map = GetHexMap())
        ForEachCell(*map, [&](HexCell& cell, int32_t, int32_t) {
            cell.SetExploredMask(one ? cell.ExploredMask() & ~(1u << (*player - 1)) : 0u);
            cell.SetLocalFog(0);
        });
    if (HexMap* map = GetHexMap()) map->RecountExploredBlocks();
    // Objects explore their surroundings again only after the masks and fog are cleared and
    // recounted; done earlier, the loop would wipe out the result.
    ForEachObject([](BaseObject& o) { o.ExploreAround(false); });
    AfterFogChange(call.host);
    return true;
}

bool Spotlight(ConsoleCall& call)
{
    if (HexMap* map = GetHexMap())
        ForEachCell(*map, [](HexCell& cell, int32_t, int32_t) {
            // One player's bit is enough for a cell to count as explored. The masks are only read,
            // so no recount is needed as in "vorlon".
            if (cell.ExploredMask() != 0) cell.SetLocalFog(kFullFog);
        });
    AfterFogChange(call.host);
    return true;
}

// ---- wind and growth ----

int32_t WindNumber(const HexMap& map)
{
    // Gives 0 to 5 for a valid direction and 255 for anything else, so the console has one number
    // to print for no wind direction.
    const HexDirection wind = map.GetWind();
    return wind.valid && wind.dir >= 0 && wind.dir <= 5 ? wind.dir : 255;
}

bool Wind(ConsoleCall& call)
{
    HexMap* map = GetHexMap();
    if (const std::optional<int32_t> direction = call.Number(1)) {
        map->SetWindFromInt(*direction);
        // The direction is read back from the map, so the line shows what the map holds after the
        // change, not the number typed.
        call.Printf("New wind direction: %i\n", WindNumber(*map));
    } else {
        call.Printf("Wind direction: %i\n", WindNumber(*map));
    }
    return true;
}

bool Growth(ConsoleCall& call)
{
    HexMap* map = GetHexMap();
    const int32_t cells = map->GetHexCount();
    // Fast is always 32 times normal: a map of 65536 hexes gives 257 and 8224. The command tells
    // the current speed from the budget alone and goes from normal to fast, to slow, and back to
    // normal; a budget it does not know becomes normal. Below 256 hexes normal is 1, the same as
    // slow, so there the command alternates between fast and slow.
    const int32_t normal = cells / 256 + 1;
    const int32_t fast = 32 * (cells / 256) + 32;
    const int32_t budget = map->GetUpdateBudget();
    if (budget == normal) {
        map->SetUpdateBudget(fast);
        call.Print("Fast growth.\n");
    } else if (budget == fast || budget == std::min(fast, kMaxUpdateBudget)) {
        // The second test recognises the fast speed on large maps, where the stored budget may
        // have been limited to kMaxUpdateBudget and no longer equals the computed value.
        map->SetUpdateBudget(1);
        call.Print("Slow growth.\n");
    } else {
        map->SetUpdateBudget(normal);
        call.Print("Normal growth.\n");
    }
    return true;
}

// Commands are found by the words in this table, not by function names: Morden answers to
// "mordon".
const ConsoleBinding kBindings[] = {
    {"randomweight", RandomWeight},
    {"editterrain", EditTerrain},
    {"selectmode", SelectMode},
    {"paint", Paint},
    {"liquid", Liquid},
    {"align", Align},
    {"move", Move},
    {"flood", Flood},
    {"delete", Delete},
    {"sculpt", Sculpt},
    {"editground", EditGround},
    {"mountain", Mountain},
    {"coverintar", CoverInTar},
    {"smooth", Smooth},
    {"droptree", DropTree},
    {"tree", Tree},
    {"deadtree", DeadTree},
    {"sea", Sea},
    {"generate", Generate},
    {"seabed", Seabed},
    {"growth", Growth},
    {"vorlon", Vorlon},
    {"mordon", Morden},
    {"spotlight", Spotlight},
    {"hexobject", HexObject},
    {"plant", Plant},
    {"wind", Wind},
};

}  // namespace

// Works cell by cell, but one flood can change many cells, so each cell is judged by its state at
// the moment it is reached. Old liquid is drained first where it does not fit, then the cell is
// flooded unless it already holds the wanted sea.
void SetSeaLevel(HexMap& map, int32_t level, LiquidType kind)
{
    const auto [columns, rows] = map.GetSize();
    for (int32_t column = 0; column < columns; ++column)
        for (int32_t row = 0; row < rows; ++row) {
            // A reference to the live cell, not a copy: the test after the drain has to see what
            // FloodFromConsole has just changed.
            const HexCell& cell = *map.GetCell(column, row);
            // Either sign is enough, so a cell with a level but no kind, or a kind but no level,
            // is drained as well.
            const bool holds = cell.LiquidLevel() > 0 || cell.Liquid() != LiquidType::None;
            if (level == 0 || kind == LiquidType::None) {
                if (holds) map.FloodFromConsole(column, row, LiquidType::None, 0);
                continue;
            }
            // Above the level only an older sea of this kind goes: the new
            // sea's own shore cells (ground above it, water beside them) hold
            // it at this level and stay, or every one of them would drain
            // the whole sea again.
            const bool same = cell.Liquid() == kind && cell.LiquidLevel() == level;
            // Takes a new sea of level 20. A cell of height 10 holding the same kind at 15 is
            // drained and then flooded to 20. One of height 30 is drained if it holds that kind at
            // 25, but keeps another kind of liquid at this step. Height 20 counts as the low side.
            if (cell.Height() <= level ? !same : cell.Liquid() == kind && !same)
                map.FloodFromConsole(column, row, LiquidType::None, 0);
            // A cell the sea already reached by an earlier cell's flood is
            // left alone: flooding from it again would drain and refill the
            // whole body for nothing, once per cell of the sea.
            if (cell.Liquid() == kind && cell.LiquidLevel() == level) continue;
            // Also called for ground above the level; whether such a cell takes any liquid is left
            // to the map's flood.
            map.FloodFromConsole(column, row, kind, level);
        }
}

void SetStructureTarred(BaseObject& object)
{
    // Sets the coat, which is separate from the tarred state that "coverintar" sets on other
    // objects.
    object.SetTarCoated(true);
}

// The span points into the static table above, so it stays valid and the caller owns nothing.
std::span<const ConsoleBinding> EditorCommandBindings()
{
    return kBindings;
}
