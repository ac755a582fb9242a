// Object status labels: selection brackets, health bars, group digits, unit
// icons and the debug labels, and the one-colour line they are made of.
#include "render/display_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "console/console_switches.h"
#include "map/hex_map.h"
#include "objects/make_way_kind_id.h"
#include "objects/object_category.h"
#include "objects/object_state.h"
#include "objects/object_type_id.h"
#include "objects/static_object.h"
#include "render/colour_tables.h"
#include "render/sprite_manager.h"
#include "ui/command_vocabulary.h"
#include "ui/toolkit/text_drawing.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/shell_link.h"
#include "world/tribe.h"

namespace {

// Fills `count` pixels from `at` with the colour, four bytes at a time.
template <class Pixel>
void FillRun(Pixel* at, int32_t count, Pixel colour)
{
    // A count of 0 writes nothing. A negative count would be an invalid range, so DrawLine orders
    // and clips its ends before it calls this.
    std::fill(at, at + count, colour);
}

}  // namespace

// Draws horizontal and vertical lines only; a slanted one paints nothing. The larger coordinate is
// exclusive whichever way the ends are given: 10 to 14 and 14 to 10 both paint 10 to 13. `stride`
// counts pixels, not bytes, because it is added to a typed pointer.
void DisplayManager::DrawLine(void* pixels, int32_t stride, uint32_t colour, int32_t x0, int32_t y0, int32_t x1,
                              int32_t y1, PixelRect clip) const
{
    if (!pixels) return;
    const int32_t depth = bitsPerPixel;
    // Other depths have no pixel type here, so nothing is drawn for them.
    if (depth != 8 && depth != 16) return;
    // `step` only tells the two directions apart: 1 fills along the row, anything else goes down
    // the column, where the loop itself moves by `stride`. Coordinates must already be clipped.
    auto fill = [&](int32_t x, int32_t y, int32_t count, int32_t step) {
        if (depth == 8) {
            // Widened before the multiplication, so that row times stride is not computed in 32
            // bits.
            auto* p = static_cast<uint8_t*>(pixels) + int64_t(y) * stride + x;
            if (step == 1) return FillRun(p, count, uint8_t(colour));
            for (int32_t i = 0; i < count; ++i) p[int64_t(i) * stride] = uint8_t(colour);
        } else {
            auto* p = static_cast<uint16_t*>(pixels) + int64_t(y) * stride + x;
            if (step == 1) return FillRun(p, count, uint16_t(colour));
            for (int32_t i = 0; i < count; ++i) p[int64_t(i) * stride] = uint16_t(colour);
        }
    };
    // Tested before the vertical case, so a line whose ends coincide lands here and paints
    // nothing.
    if (y0 == y1) {
        if (y0 < clip.top || y0 >= clip.bottom) return;
        if (x1 < x0) std::swap(x0, x1);
        // An x1 equal to clip.left gets past this test; the clamp then makes both ends equal and
        // the check after it returns.
        if (x1 < clip.left || x0 >= clip.right) return;
        x0 = std::max(x0, clip.left);
        x1 = std::min(x1, clip.right);
        if (x0 == x1) return;
        fill(x0, y0, x1 - x0, 1);
    } else if (x0 == x1) {
        if (x0 < clip.left || x0 >= clip.right) return;
        if (y1 < y0) std::swap(y0, y1);
        // Same rule as for x: only after the swap are y0 the first row painted and y1 the row just
        // past the last.
        if (y1 < clip.top || y0 >= clip.bottom) return;
        y0 = std::max(y0, clip.top);
        y1 = std::min(y1, clip.bottom);
        if (y0 == y1) return;
        fill(x0, y0, y1 - y0, stride);
    }
}


namespace {

// The view on the screen, 448 by 448 pixels; right and bottom are exclusive, as DrawLine's
// clipping expects.
constexpr PixelRect kViewOnScreen{176, 16, 624, 464};
constexpr int16_t kUnitIconSheet = 297;
constexpr int16_t kSmallFont = 332;

// The unit-icon sheet frame of a job: its button glyph.
int32_t JobIconFrame(int32_t job) { return ButtonGlyphFrame(kJobCommand + job); }

// Whether a command button applies to the object, or to the selection it
// belongs to.
bool CommandAvailable(int32_t command, BaseObject& o) { return IsCommandAvailable(command, &o, false); }

// Levels at which objects get a debug label even when they are neither selected nor wanting an
// icon. Level 10 is absent because DrawDebugLabel prints its value for selected objects only, and
// those get through anyway.
bool IsDebugLabelLevel(uint32_t level)
{
    switch (level) {
    case 11: case 14: case 15: case 16: case 17: case 18: case 19: case 20: case 22: return true;
    default: return false;
    }
}

}  // namespace

// Setting 2 judges every object by its kind, setting 1 does so for selected ones only, and setting
// 0 shows an icon just for a selected object of the local player that is a site or has a drop or
// hut command available.
bool DisplayManager::WantsUnitIcon(BaseObject& o, int32_t setting, int32_t localPlayer)
{
    const bool selected = o.IsSelected();
    const bool site = o.Type == ObjectTypeId::Signpost || o.GetState(false) == ObjectState::UnderConstruction;
    if (setting == 2 || (setting == 1 && selected)) {
        bool wanted;
        const int32_t category = o.GetCategory();
        // The named types are decided before the category, since the structure test after them
        // would turn down a catapult.
        if (site || o.Type == ObjectTypeId::Catapult || o.Type == ObjectTypeId::JavelinThrower || o.Type == ObjectTypeId::Golem) wanted = true;
        else if (IsStructureCategory(category) || o.Type == ObjectTypeId::BeeSwarm) wanted = false;
        else wanted = IsTribeMemberCategory(category) || IsAnimalCategory(category);
        // Overrides all of the above: the last owner must be the local player and the current
        // owner must not be negative.
        if (o.GetLastOwner() != localPlayer || o.GetOwner() < 0) wanted = false;
        return wanted;
    }
    if (setting == 0 && selected && o.GetLastOwner() == localPlayer) {
        if (site) return true;
        if (o.Type == ObjectTypeId::Pterodactyl && CommandAvailable(kDropCommand, o)) return true;
        return CommandAvailable(kHutCommand, o);
    }
    return false;
}

// Asks in the same order as setting 0 of WantsUnitIcon: site, drop, hut. The job glyph is what
// remains for objects that got their icon under setting 1 or 2.
int32_t DisplayManager::UnitIconFrame(BaseObject& o)
{
    if (o.Type == ObjectTypeId::Signpost || o.GetState(false) == ObjectState::UnderConstruction) return 9;
    // The leading :: calls the free function of the same name; without it the lookup would stop at
    // this member, which takes an object.
    if (o.Type == ObjectTypeId::Pterodactyl && CommandAvailable(kDropCommand, o)) return ::UnitIconFrame(kDropCommand);
    if (CommandAvailable(kHutCommand, o)) return ::UnitIconFrame(kHutCommand);
    return JobIconFrame(o.GetJob());
}

// Walks the objects in the visible world box and draws brackets, then the group digit, then the
// unit icon or debug label, so later parts cover earlier ones.
void DisplayManager::DrawObjectLabels(DisplaySurface* backBuffer)
{
    Gamestate* state = GetGamestate();
    SpriteManager* sprites = SpriteManager::Get();
    ColourTables* colours = ColourTables::Get();
    if (!backBuffer || !state || !state->drawList) return;
    // Direct pixel access: ComposeFrame calls this between Lock and Unlock.
    void* pixels = backBuffer->GetPixels();
    const int32_t stride = backBuffer->GetStride();
    const uint32_t level = DebugDisplayLevel.load(std::memory_order_relaxed);
    const int32_t setting = GetShellLink().UnitIconSetting();
    const HexMap* map = GetHexMap();
    const SpriteSlot* icons = sprites ? sprites->GetSpriteSet(kUnitIconSheet) : nullptr;
    const SpriteFrameRect icon0 = icons ? icons->GetFrameRect(0) : SpriteFrameRect{};
    const int32_t halfW = icon0.width / 2, halfH = icon0.height / 2;
    const int32_t* box = visibleWorldBox;

    // A null start asks for the first object in the box; passing the last one found continues from
    // it.
    for (BaseObject* o = state->drawList->FindObjectAt(nullptr, box[0], box[1], box[2], box[3]); o;
         o = state->drawList->FindObjectAt(o, box[0], box[1], box[2], box[3])) {
        if (o->IsOffScreen() || !o->IsOnScreen()) continue;
        // Objects on a cell with a local fog value of 0 get no label. Without a map or cell the
        // fog test is skipped, not failed.
        if (const HexCell* cell = map ? map->GetCell(o->HexPosition.col, o->HexPosition.row) : nullptr;
            cell && cell->LocalFog() == 0)
            continue;
        const bool selected = o->IsSelected();
        const bool icon = WantsUnitIcon(*o, setting, state->localPlayer);
        if (!icon && !selected && !IsDebugLabelLevel(level)) continue;
        const int32_t group = o->GetControlGroup();
        int32_t rect[4];
        o->GetSpriteRect(rect);
        // Sprite rectangles count from the view's corner, which lies at 176, 16 on the screen.
        const int32_t L = rect[0] + 176, T = rect[1] + 16, R = rect[2] + 176, B = rect[3] + 16;
        // The lower-left corner mark is left out where the group digit goes and the lower-right
        // one where an icon is wanted.
        if (selected) DrawSelectionMark(pixels, stride, *o, L, T, R, B, group == 0, !icon);
        if (group != 0 && sprites && colours) {
            const SpriteSlot* font = sprites->GetSpriteSet(kSmallFont);
            const uint8_t* table = colours->BuildSpriteTable(524, 0, -1, -1, -1, -1, -1);
            const uint32_t* dict = font->dictionaryCoded ? sprites->FrameDictionary() : nullptr;
            // Group 3 uses font frame 51. The digit starts half an icon's width left of the box
            // and directly under it.
            DrawFrameClipped(backBuffer, font->GetFrame(uint32_t(48 + group)), table, dict, L - halfW, B,
                             kViewOnScreen.left, kViewOnScreen.top, kViewOnScreen.right, kViewOnScreen.bottom);
        }
        // Icons belong to level 0 alone; at any other level the debug text takes their place.
        if (level == 0) {
            if (icon && icons && colours) {
                const uint8_t* table = colours->SelectSpriteTable(kUnitIconSheet);
                const SpriteFrame* frame = icons->GetFrame(uint32_t(UnitIconFrame(*o)));
                const uint32_t* dict = icons->dictionaryCoded ? sprites->FrameDictionary() : nullptr;
                if (table && frame)
                    DrawFrameClipped(backBuffer, frame, table, dict, R - halfW, B - halfH, kViewOnScreen.left,
                                     kViewOnScreen.top, kViewOnScreen.right, kViewOnScreen.bottom);
            }
        } else {
            DrawDebugLabel(backBuffer, *o, level, {L - halfW - 10, B - halfH, R + halfW, B});
        }
    }
}

void DisplayManager::DrawSelectionMark(void* pixels, int32_t stride, BaseObject& o, int32_t L, int32_t T, int32_t R,
                                       int32_t B, bool bottomLeft, bool bottomRight)
{
    // A health ratio outside 0..1024 (hit points below 0 or above the
    // maximum) would stretch the bar across the view.
    const int32_t health = std::clamp(o.GetHealthRatio(), 0, 1024);
    // Fixed order of labelColours: red, yellow, green.
    const uint32_t red = labelColours[0], yellow = labelColours[1], green = labelColours[2];
    // A building under construction is marked green whatever its health. Otherwise 511 is red, 512
    // to 1023 yellow, and only a full 1024 green.
    const uint32_t mark = o.GetState(false) == ObjectState::UnderConstruction ? green : health < 512 ? red : health < 1024 ? yellow : green;
    auto line = [&](uint32_t colour, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        DrawLine(pixels, stride, colour, x0, y0, x1, y1, kViewOnScreen);
    };
    // The corner marks stand 3 pixels outside the box, each made of two strokes of 4 pixels. Right
    // and bottom strokes run backwards, which DrawLine evens out by swapping the ends.
    line(mark, L - 3, T - 3, L + 1, T - 3);
    line(mark, L - 3, T - 3, L - 3, T + 1);
    line(mark, R + 3, T - 3, R - 1, T - 3);
    line(mark, R + 3, T - 3, R + 3, T + 1);
    if (bottomLeft) {
        line(mark, L - 3, B + 3, L + 1, B + 3);
        line(mark, L - 3, B + 3, L - 3, B - 1);
    }
    if (bottomRight) {
        line(mark, R + 3, B + 3, R - 1, B + 3);
        line(mark, R + 3, B + 3, R + 3, B - 1);
    }
    // Top row of the health bar, clear of the corner marks. Rows E and E + 4 are the black frame
    // and the three between them carry the fill.
    const int32_t E = T - 9;
    line(0, L - 3, E, R + 3, E);
    line(0, L - 3, E + 4, R + 3, E + 4);
    // Maps health 0 to 1024 onto the bar's width. With L = 100 and R = 134 the bar is 40 wide;
    // health 512 gives 20, so F = 97 + 20 - 1 = 116. The -1 leaves one column for the black run
    // even at full health, which closes the frame on the right.
    const int32_t F = L - 3 + int32_t(uint32_t(((R + 3) - (L - 3)) * health) >> 10) - 1;
    for (int32_t row = E + 1; row <= E + 3; ++row) {
        line(mark, L - 3, row, F, row);
        // Drawn after the coloured run: at health 0, F lies one pixel left of the bar and this run
        // covers the stray pixel.
        line(0, F, row, R + 3, row);
    }
    // Comes last because the coloured rows start in this same column; it paints the frame's left
    // edge over them.
    line(0, L - 3, E, L - 3, E + 5);
}

// Each level formats one value into `text`. A case with nothing to say leaves it empty, and then
// nothing is drawn.
void DisplayManager::DrawDebugLabel(DisplaySurface* backBuffer, BaseObject& o, uint32_t level, const PixelRect& r)
{
    char text[64];
    text[0] = 0;
    uint32_t flags = TextSingleLine | TextColourGreen;
    const int32_t category = o.GetCategory();
    const bool structure = IsStructureCategory(category);
    switch (level) {
    case 10:
        if (o.IsSelected() && o.GetIdleCountdown() != 0) std::snprintf(text, sizeof text, "%i", o.GetIdleCountdown());
        break;
    case 11:
        // Drops the green flag, so this level's text has the default text colour.
        flags = TextSingleLine;
        if (IsTribeMemberCategory(category) || IsAnimalCategory(category) ||
            (structure && o.GetMovementClass() > 6)) {
            // The job number, then ":R" while there is a valid step with a direction other than
            // 255, then ":F" for a scared object. Job 3 with both reads "3:R:F".
            const HexDirection step = o.GetStep();
            std::snprintf(text, sizeof text, "%i%s%s", o.GetJob(), step.valid && step.Dir() != 255 ? ":R" : "",
                          o.GetMakeWayKind() == MakeWayKindId::Scared ? ":F" : "");
        } else if (o.Type == ObjectTypeId::Campfire && o.GetLastOwner() >= 0) {
            const Gamestate* state = GetGamestate();
            const Tribe* tribe = state ? state->GetTribe(o.GetLastOwner()) : nullptr;
            if (tribe) std::snprintf(text, sizeof text, "(%i)", tribe->GetCurrentResearch());
        }
        break;
    case 14: std::snprintf(text, sizeof text, "%i/%i", o.GetOwner(), o.GetLastOwner()); break;
    case 15:
        flags = TextSingleLine;
        // IsStaticObject has to be asked first, since the cast is valid only for a StaticObject.
        if (o.IsStaticObject() && static_cast<StaticObject&>(o).HasStatusFlag(kStLost))
            std::snprintf(text, sizeof text, "%i", o.GetScenarioTag());
        break;
    case 16:
        if (structure) {
            flags = TextSingleLine;
            std::snprintf(text, sizeof text, "%i(%i)", o.GetItem(), o.GetFillCount());
        } else {
            std::snprintf(text, sizeof text, "%i", o.GetItem());
        }
        break;
    case 17: std::snprintf(text, sizeof text, "%i/%i", int(o.Type), category); break;
    // Strength counts tenfold against damage: strength 5 with damage 12 prints 38.
    case 18: std::snprintf(text, sizeof text, "%i", o.GetStrength(false) * 10 - o.GetDamage()); break;
    case 19: std::snprintf(text, sizeof text, "%i", o.Images[0]); break;
    case 20:
        if (o.GetCorpseAge() != 0) std::snprintf(text, sizeof text, "%i", o.GetCorpseAge());
        break;
    case 22:
        std::snprintf(text, sizeof text, "%i/%i/%i/%i", o.GetState(false), o.GetAction(), o.GetActionState(),
                      int32_t(o.FrameTimer & 0xFF));
        break;
    default: break;
    }
    if (text[0] == 0) return;
    DrawText(backBuffer, text, UiRect{r.left, r.top, r.right, r.bottom}, 4, flags, nullptr);
}
