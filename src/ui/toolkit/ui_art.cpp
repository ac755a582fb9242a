#include "ui/toolkit/ui_art.h"

#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"

namespace {

UiArt g_baseArt;
UiArt* g_art = nullptr;

constexpr int32_t kWholeScreen = -100;  // as a clip's left edge: the whole screen

// The colour sets of the fonts, as colour rows: font f's set is row + f.
constexpr int32_t kGreenFontSet = 515;
constexpr int32_t kRedFontSet = 520;
constexpr int32_t kBlueFontSet = 525;
constexpr int32_t kMagentaFontSet = 530;

// Every glyph colour 0: black in 16-bit colour, palette index 0 in 8-bit.
// Colour tables lie on 256-byte boundaries: the blitters find theirs by
// masking the address.
alignas(256) const uint8_t kBlackTable[256] = {};

// The slot of a sprite id: the spare font slot for the caption font's id;
// none without a sprite manager or for an id that names no sprite.
const SpriteSlot* SlotOf(int32_t spriteId)
{
    SpriteManager* sprites = SpriteManager::Get();
    if (!sprites) return nullptr;
    if (spriteId == kSpareFontSprite) return &sprites->SpareSlot();
    if (spriteId < 0 || spriteId >= kSpriteCount) return nullptr;
    return sprites->GetSpriteSet(spriteId);
}

// The font number of a font sprite (the spare slot is a copy of font 3), or -1.
int32_t FontOf(int32_t spriteId)
{
    if (spriteId == kSpareFontSprite) return 3;
    if (spriteId >= kFontSpriteBase && spriteId < kFontSpriteBase + kFontCount) return spriteId - kFontSpriteBase;
    return -1;
}

// The colour-set row of `colours` for a font, or -1 for the sprite's own table.
int32_t FontSetRow(FrameColours colours, int32_t font)
{
    if (font < 0) return -1;
    switch (colours) {
    case FrameColours::Red: return kRedFontSet + font;
    case FrameColours::Green: return kGreenFontSet + font;
    case FrameColours::Blue: return kBlueFontSet + font;
    case FrameColours::Magenta: return kMagentaFontSet + font;
    default: return -1;
    }
}

// Draws one frame through the display with the colour table `makeTable`
// builds, after the frame and its dictionary are found: nothing without a
// display, the colour tables or the frame.
template <typename MakeTable>
void DrawThroughDisplay(DisplaySurface* surface, int32_t spriteId, int32_t frameIndex, MakeTable makeTable, int32_t x,
                        int32_t y, const UiRect* clip)
{
    DisplayManager* display = DisplayManager::Get();
    ColourTables* tables = ColourTables::Get();
    if (!display || !tables || !surface) return;
    const SpriteSlot* slot = SlotOf(spriteId);
    const SpriteFrame* frame = slot ? slot->GetFrame(uint32_t(frameIndex)) : nullptr;
    if (!frame) return;
    const uint32_t* dict = nullptr;
    if (spriteId != kSpareFontSprite && slot->dictionaryCoded) dict = SpriteManager::Get()->FrameDictionary();
    const UiRect r = clip ? *clip : UiRect{kWholeScreen, kWholeScreen, kWholeScreen, kWholeScreen};
    display->DrawFrameClipped(surface, frame, makeTable(*tables), dict, x, y, r.left, r.top, r.right, r.bottom);
}

}  // namespace

UiArt& GetUiArt()
{
    return g_art ? *g_art : g_baseArt;
}

void SetUiArt(UiArt* art)
{
    g_art = art;
}

FrameRect UiArt::GetFrameRect(int32_t spriteId, int32_t frame)
{
    const SpriteSlot* slot = SlotOf(spriteId);
    if (!slot) return FrameRect{};
    const SpriteFrameRect r = slot->GetFrameRect(uint32_t(frame));
    return FrameRect{r.x, r.y, r.width, r.height};
}

bool UiArt::HasFrame(int32_t spriteId, int32_t frame)
{
    const SpriteSlot* slot = SlotOf(spriteId);
    return slot && slot->GetFrame(uint32_t(frame)) != nullptr;
}

bool UiArt::HasColours(int32_t, FrameColours colours)
{
    const ColourTables* tables = ColourTables::Get();
    if (!tables || !tables->Initialised()) return false;
    return colours != FrameColours::DirectFont || tables->LargeFontTable() != nullptr;
}

void UiArt::DrawFrameClipped(DisplaySurface* surface, int32_t spriteId, int32_t frame, FrameColours colours,
                             int32_t x, int32_t y, const UiRect* clip)
{
    const int32_t font = FontOf(spriteId);
    const int32_t ownRow = spriteId == kSpareFontSprite ? kFontSpriteBase + 3 : spriteId;
    DrawThroughDisplay(
        surface, spriteId, frame,
        [&](ColourTables& tables) -> const uint8_t* {
            if (colours == FrameColours::DirectFont) return tables.LargeFontTable();
            if (colours == FrameColours::Black) return kBlackTable;
            const int32_t set = FontSetRow(colours, font);
            return set >= 0 ? tables.BuildSpriteTable(set, 0, -1, -1, -1, -1, -1) : tables.SelectSpriteTable(ownRow);
        },
        x, y, clip);
}

void UiArt::DrawFrameWithColours(DisplaySurface* surface, int32_t spriteId, int32_t frame,
                                 const BuiltColours& colours, int32_t x, int32_t y, const UiRect* clip)
{
    DrawThroughDisplay(
        surface, spriteId, frame,
        [&](ColourTables& tables) {
            const auto& v = colours.variants;
            return tables.BuildSpriteTable(colours.row, 0, v[0], v[1], v[2], v[3], v[4]);
        },
        x, y, clip);
}
