#include "ui/toolkit/ui_art.h"

#include "core/terrain_detail.h"
#include "render/clip_span_list.h"
#include "render/colour_tables.h"
#include "render/display_surface.h"
#include "render/sprite_draw.h"
#include "render/sprite_manager.h"

#include <algorithm>
#include <mutex>

namespace {

UiArt g_baseArt;
UiArt* g_art = nullptr;

constexpr int32_t kLeftWholeScreen = -99;  // a clip left below this means the whole screen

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

// One draw into a surface: the frame with its table and dictionary, clipped
// to the rectangle (right and bottom exclusive) and the surface. The shared
// colour table and the clip list are one each, so draws from the window
// thread and the movie captions take turns.
class FrameDrawer {
public:
    template <typename MakeTable>
    void Draw(DisplaySurface* surface, int32_t spriteId, int32_t frameIndex, MakeTable makeTable, int32_t x,
              int32_t y, const UiRect* clip)
    {
        if (!surface || !surface->GetPixels()) return;
        const SpriteSlot* slot = SlotOf(spriteId);
        const SpriteFrame* frame = slot ? slot->GetFrame(uint32_t(frameIndex)) : nullptr;
        ColourTables* tables = ColourTables::Get();
        if (!frame || !tables || !tables->Initialised()) return;
        const uint32_t* dict = nullptr;
        if (spriteId != kSpareFontSprite && slot->dictionaryCoded) dict = SpriteManager::Get()->FrameDictionary();

        std::lock_guard<std::mutex> lock(lock_);
        const uint8_t* table = makeTable(*tables);
        if (!table) return;
        const UiRect whole{0, 0, surface->desc.width, surface->desc.height};
        UiRect r = clip && clip->left >= kLeftWholeScreen ? *clip : whole;
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, whole.right);
        r.bottom = std::min(r.bottom, whole.bottom);
        if (r.left >= r.right || r.top >= r.bottom) return;
        if (!listValid_ || r.left != listRect_.left || r.top != listRect_.top || r.right != listRect_.right ||
            r.bottom != listRect_.bottom) {
            ClipSpanWriter writer(list_, r.top, r.bottom - r.top);
            const uint16_t span[] = {uint16_t(r.left), uint16_t(r.right)};
            for (int32_t row = r.top; row < r.bottom; ++row) writer.Spans(span, 1);
            writer.End();
            listRect_ = r;
            listValid_ = true;
        }
        SpriteDrawTarget target;
        target.pixels = surface->GetPixels();
        target.stride = surface->GetStride();
        target.depth = surface->BytesPerPixel() * 8;
        target.redMask = tables->RedMask();
        target.tr25 = tables->Tr25();
        target.tr50 = tables->Tr50();
        target.tr75 = tables->Tr75();
        target.mmx = HasMmx != 0;
        DrawSpriteFrame(target, frame, table, dict, &list_, x, y, false);
    }

private:
    std::mutex lock_;
    ClipSpanList list_;
    UiRect listRect_;
    bool listValid_ = false;
};

FrameDrawer& Drawer()
{
    static FrameDrawer drawer;
    return drawer;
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
    Drawer().Draw(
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
    Drawer().Draw(
        surface, spriteId, frame,
        [&](ColourTables& tables) {
            const auto& v = colours.variants;
            return tables.BuildSpriteTable(colours.row, 0, v[0], v[1], v[2], v[3], v[4]);
        },
        x, y, clip);
}
