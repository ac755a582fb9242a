/*
 * Keeps a 128 x 128 colour image of the map beside a hidden mask and an owner map of the same
 * size, and draws them into a locked display surface with the view frame on top. Simulation code
 * reaches the panel through a global pointer: cell marks set atomic bits, and the next Draw takes
 * them, recomputes those pixels from the map and lays the frame over them again. A requested full
 * redraw refills the image and the owner map instead. Rebuild has to come before any drawing,
 * since it allocates the image and fixes the colours for the display's depth.
 */
#include "ui/in_game/minimap_panel.h"

#include "map/ground_type.h"
#include "map/hex_map.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "ui/in_game/in_game_services.h"
#include "ui/side_bar/page_services.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

// Ground colours by ground type 0..20. Types 12 and 14..19 have no colour of
// their own in the game's table; they take colours near their neighbours
// (tundra and frozen dirt pale, the rest earthen).
constexpr uint8_t kGroundRgb[21][3] = {
    {140, 140, 160}, {75, 57, 67},  {30, 20, 25},   {10, 80, 2},    {154, 100, 0}, {86, 53, 15},
    {30, 20, 3},     {150, 3, 3},   {150, 3, 3},    {50, 60, 70},   {75, 57, 97},  {200, 200, 20},
    {90, 70, 40},    {104, 60, 0},  {90, 70, 40},   {110, 120, 100}, {100, 90, 90}, {90, 70, 40},
    {90, 70, 40},    {90, 70, 40},  {255, 0, 255},
};
// Liquid colours by kind 0..5, on a 16-bit and on an 8-bit display.
constexpr uint8_t kLiquidRgb16[6][3] = {{255, 100, 255}, {100, 120, 100}, {255, 20, 0},
                                        {100, 150, 115}, {100, 160, 235}, {200, 200, 200}};
// These are matched to the palette as they stand, while the 16-bit colours above are halved and
// darkened with depth before they are drawn.
constexpr uint8_t kLiquidRgb8[6][3] = {{255, 100, 255}, {64, 0, 64}, {255, 20, 0},
                                       {24, 57, 24},    {0, 0, 132}, {200, 200, 200}};
// The owners' dot colours.
constexpr uint8_t kOwnerRgb[9][3] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {0, 128, 255},  {255, 0, 255},
                                     {0, 255, 255},   {200, 200, 0}, {255, 128, 0}, {177, 193, 229}};
// The off-map view height and the frame's colour.
constexpr int32_t kDefaultPosition = 5;
constexpr PixelRect kScreenClip{0, 0, 640, 480};
// The display's border region the minimap lies in.
constexpr size_t kMinimapRegion = 0;

// The minimap the marks go to, and how many marks are using it now: the
// destructor unpublishes the panel and waits for those to finish, so that a
// mark never touches a deleted panel (sequentially consistent on purpose).
std::atomic<MinimapPanel*> g_openMinimap{nullptr};
std::atomic<int32_t> g_markers{0};

template <typename Call>
bool WithOpenMinimap(Call call)
{
    // The count must rise before the pointer is read. In the other order the destructor could
    // clear the pointer, see a count of zero and finish while this thread still held the old
    // address. As it is, either the load gives null or the destructor sees the count and waits.
    // The call must not destroy the panel itself, because the destructor would then wait for its
    // own caller.
    g_markers.fetch_add(1);
    MinimapPanel* open = g_openMinimap.load();
    if (open) call(*open);
    g_markers.fetch_sub(1);
    // The panel may already be gone here, so the pointer is only compared and not followed.
    return open != nullptr;
}

inline int32_t Clamp255(int32_t v)
{
    return std::clamp(v, 0, 255);
}

// Takes components already cut to 5 bits. In 5-6-5 green moves up by 6 rather than 5, so its
// lowest bit stays 0: white (31, 31, 31) gives 0xFFDF, and in 5-5-5 it gives 0x7FFF.
inline uint16_t PackShifted(int32_t r5, int32_t g5, int32_t b5, bool is565)
{
    return is565 ? uint16_t(b5 | g5 << 6 | r5 << 11) : uint16_t(b5 | g5 << 5 | r5 << 10);
}

// Shading can push a component below 0 or above 255. It is clamped before the shift, or its extra
// bits would spill into the neighbouring components.
inline uint16_t Pack(int32_t red, int32_t green, int32_t blue, bool is565)
{
    return PackShifted(Clamp255(red) >> 3, Clamp255(green) >> 3, Clamp255(blue) >> 3, is565);
}

// Reads the entry with red in bits 16..23, green in 8..15 and blue in 0..7, and packs it as 5-6-5.
uint16_t PaletteToThumbnail(uint32_t rgb)
{
    return PackMinimapColour(int32_t((rgb >> 16) & 0xFF), int32_t((rgb >> 8) & 0xFF), int32_t(rgb & 0xFF), true);
}

}  // namespace

// Treats any depth other than 8 as 16. The palette indices stay 0 here, because finding them needs
// the display; Rebuild fills them in.
MinimapColours MinimapColours::ForDepth(int32_t depth, bool is565)
{
    MinimapColours c;
    c.depth = depth == 8 ? 8 : 16;
    c.is565 = is565;
    for (int i = 0; i < 21; ++i) c.rgb[size_t(i)] = {kGroundRgb[i][0], kGroundRgb[i][1], kGroundRgb[i][2]};
    const auto& liquids = c.depth == 8 ? kLiquidRgb8 : kLiquidRgb16;
    for (int i = 0; i < 6; ++i) c.rgb[size_t(kLiquidBase + i)] = {liquids[i][0], liquids[i][1], liquids[i][2]};
    return c;
}

uint16_t PackMinimapColour(int32_t red, int32_t green, int32_t blue, bool is565)
{
    return Pack(red, green, blue, is565);
}

// Blue stays in place, while green and red each move up one bit and the top bit of the input is
// dropped: 0x7FFF becomes 0xFFDF, the same value that packing white as 5-6-5 gives.
uint16_t Rgb555ToThumbnail(uint16_t p)
{
    return uint16_t((p & 31) | ((p >> 5) & 31) << 6 | ((p >> 10) & 31) << 11);
}

uint16_t MinimapCellColour(const HexMap& map, const MinimapColours& colours, int32_t col, int32_t row, bool& hidden)
{
    const HexCell& cell = *map.GetCell(col, row);
    // The colour is worked out for a hidden cell too, so that a thumbnail with showAll can still
    // show it.
    hidden = cell.LocalFog() == 0;
    const int32_t h = cell.Height();
    // Liquid shows only where its level is above the ground; at equal height the cell counts as
    // dry.
    const int32_t depth = cell.LiquidLevel() - h;
    if (depth > 0) {
        const int32_t kind = IdIndex(cell.Liquid());
        if (colours.depth == 8) return kind < 21 ? colours.liquidPalette[size_t(kind)] : 0;
        const auto& c = colours.rgb[size_t(MinimapColours::kLiquidBase + kind)];
        // Deeper liquid is darker, down to a depth of 50. Kind 4 (100, 160, 235) at depth 10 gives
        // 50 - 10, 80 - 10 and 117 - 10, so (40, 70, 107); at depth 80 it gives (0, 30, 67).
        const int32_t dim = std::min(depth, 50);
        return Pack(c[0] / 2 - dim, c[1] / 2 - dim, c[2] / 2 - dim, colours.is565);
    }
    // Values above Invalid take Invalid's colour.
    const int32_t ground = std::min(cell.Ground(), ToUnderlying(GroundType::Invalid));
    if (colours.depth == 8) return colours.groundPalette[size_t(ground)];
    // The slope: the cell two places earlier in the cell array, which for the
    // first two columns is the end of the previous row.
    // The cells lie in one array, row after row.
    int32_t n = h;
    // The first two cells of the whole array have nothing two places before them, so n stays h and
    // they are shaded as flat.
    if (col + (row << map.columnShift) >= 2) {
        n = (&cell - 2)->Height();
        // A neighbour height of 0 or above 400 is not used as a slope; the cell is then shaded by
        // its own height alone.
        if (n == 0 || n > 400) n = h;
    }
    // Higher ground is lighter, and lighter still when the earlier cell stands above this one.
    // With h = 100, n = 110 gives 25 + 20 = 45 and n = 90 gives 25 - 20 = 5. The sums may leave
    // 0..255, and Pack clamps them.
    const int32_t shade = h / 4 + 2 * (n - h);
    const auto& c = colours.rgb[size_t(ground)];
    return Pack(c[0] + shade, c[1] + shade, c[2] + shade, colours.is565);
}

MinimapPanel::MinimapPanel()
    : colours_(MinimapColours::ForDepth(16, true)),
      ownerMap_(new std::atomic<uint8_t>[kMinimapPixels]),
      hidden_(size_t(kMinimapPixels), 0)
{
    // Empty pixels need kNoOwner and not 0, because 0 is a valid owner with a dot colour of its
    // own.
    for (int32_t i = 0; i < kMinimapPixels; ++i) ownerMap_[size_t(i)].store(kNoOwner, std::memory_order_relaxed);
    for (auto& word : dirtyBits_) word.store(0, std::memory_order_relaxed);
    if (const HexMap* map = GetHexMap(); map && map->width > 0) {
        // 128 is 2 to the power 7, so the shift that is left says how many cells one pixel spans.
        // A map shift of 9 gives 2, and pixel x then samples column 4x. Smaller maps are held at
        // 0, one cell a pixel.
        columnShift = std::max(map->columnShift - 7, 0);
        rowShift = std::max(map->rowShift - 7, 0);
    }
    if (const DisplayManager* display = DisplayManager::Get()) {
        // ComputeViewFrame later forces each rectangle to the size taken here.
        const PixelRect visible = display->GetVisibleHexRect();
        frameWidth = visible.right - visible.left;
        frameHeight = visible.bottom - visible.top;
    }
}

MinimapPanel::~MinimapPanel()
{
    MinimapPanel* self = this;
    // Clears the pointer only if it still names this panel, so a minimap created later stays
    // published. Clearing must come before the wait, or a new mark could start after the count was
    // seen at zero.
    g_openMinimap.compare_exchange_strong(self, nullptr);
    while (g_markers.load() != 0) std::this_thread::yield();
}

bool MinimapPanel::Create(const UiRect* rect)
{
    if (!UiPanel::Create(PANEL_MINIMAP, nullptr, nullptr, 0, 1)) return false;
    if (rect) SetPosition(rect->left, rect->top);
    else SetPosition(kDefaultPosition, kDefaultPosition);
    // Equal top and bottom mean that no frame has been drawn yet, so DrawViewFrame has nothing to
    // put back.
    lastFrame = {0, 0, 0, 0};
    Rebuild();
    // Published last, so that marks from other threads cannot reach a panel whose position and
    // colours are still being set.
    g_openMinimap.store(this);
    return true;
}

void MinimapPanel::SetPosition(int32_t x, int32_t y)
{
    left = x;
    top = y;
    // Right and bottom lie one past the last pixel; the click functions clamp for that border.
    right = x + kMinimapSize;
    bottom = y + kMinimapSize;
}

void MinimapPanel::Rebuild()
{
    DisplayManager* display = DisplayManager::Get();
    if (!display) return;
    const int32_t depth = display->GetDepth() == 8 ? 8 : 16;
    colours_ = MinimapColours::ForDepth(depth, !display->Is555());
    for (size_t i = 0; i < ownerColours_.size(); ++i)
        ownerColours_[i] = uint16_t(display->NearestColour(kOwnerRgb[i][0], kOwnerRgb[i][1], kOwnerRgb[i][2]));
    // The image is only blanked here. The map's colours come back with a full redraw, or pixel by
    // pixel as cells are marked.
    image_.assign(size_t(kMinimapPixels), 0);
    if (depth == 8) {
        // Kept so that ExportThumbnail can turn the image's palette indices back into colours.
        palette_ = display->ShownPalette();
        auto index = [&](const std::array<uint8_t, 3>& c) { return uint8_t(display->NearestColour(c[0], c[1], c[2])); };
        for (size_t i = 0; i < ownerPalette_.size(); ++i) ownerPalette_[i] = uint8_t(ownerColours_[i]);
        for (size_t i = 0; i < 21; ++i) colours_.groundPalette[i] = index(colours_.rgb[i]);
        for (size_t i = 0; i < 6; ++i) colours_.liquidPalette[i] = index(colours_.rgb[MinimapColours::kLiquidBase + i]);
    }
}

// ---- marks ----

void MinimapPanel::MarkHexDirty(int32_t col, int32_t row)
{
    const HexMap* map = GetHexMap();
    if (!map || col < 0 || row < 0 || col >= map->width || row >= map->height) return;
    // Several cells can share a pixel: with a shift of 2, columns 40 to 43 all mark pixel 10,
    // although only column 40 is sampled for its colour.
    const int32_t x = col >> columnShift, y = row >> rowShift;
    if (x >= kMinimapSize || y >= kMinimapSize) return;
    // The bits lie in four groups of 128 words, one group for each 32 pixel columns and one word
    // for each pixel row. Pixel (70, 5) is bit 6 of word 2 * 128 + 5 = 261.
    dirtyBits_[size_t((x / 32) * kMinimapSize + y)].fetch_or(1u << (x % 32), std::memory_order_relaxed);
    // Draw does not look at the dirty words unless this flag is set.
    pixelsDirty_.store(1, std::memory_order_relaxed);
}

void MinimapPanel::MarkHexAreaDirty(int32_t col, int32_t row)
{
    MarkHexDirty(col, row);
    MarkHexDirty(col, row - 1);
    MarkHexDirty(col, row + 1);
    // In the two side columns an even column touches rows row - 1 and row, an odd one row and row
    // + 1. Cell (4, 10) has side neighbours in rows 9 and 10, cell (5, 10) in rows 10 and 11.
    // Neighbours off the map are dropped by MarkHexDirty.
    const int32_t first = (col % 2 == 0) ? row - 1 : row;
    for (int32_t c : {col - 1, col + 1}) {
        MarkHexDirty(c, first);
        MarkHexDirty(c, first + 1);
    }
}

void MinimapPanel::MarkViewMoved()
{
    // Sets no dirty bit: Draw then finds no extra pixels to recompute, but still moves the frame.
    pixelsDirty_.store(1, std::memory_order_relaxed);
}

void MinimapPanel::SetOwnerPixel(int32_t x, int32_t y, int32_t owner)
{
    // Takes picture pixels, not map cells. Storing an owner sets no dirty bit, so the dot appears
    // when the pixel is next redrawn.
    if (owner < 0 || owner > 8 || x < 0 || y < 0 || x >= kMinimapSize || y >= kMinimapSize) return;
    ownerMap_[size_t(y * kMinimapSize + x)].store(uint8_t(owner), std::memory_order_relaxed);
}

void MinimapPanel::ClearOwnerPixel(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= kMinimapSize || y >= kMinimapSize) return;
    ownerMap_[size_t(y * kMinimapSize + x)].store(kNoOwner, std::memory_order_relaxed);
}

bool MinimapPanel::PixelDirty(int32_t x, int32_t y) const
{
    // Uses the same word layout as MarkHexDirty and checks no range; x and y must be 0..127.
    return (dirtyBits_[size_t((x / 32) * kMinimapSize + y)].load(std::memory_order_relaxed) >> (x % 32)) & 1u;
}

uint8_t MinimapPanel::OwnerAt(int32_t x, int32_t y) const
{
    return ownerMap_[size_t(y * kMinimapSize + x)].load(std::memory_order_relaxed);
}

uint16_t MinimapPanel::ImageAt(int32_t x, int32_t y) const
{
    return image_.empty() ? 0 : image_[size_t(y * kMinimapSize + x)];
}

// ---- the picture ----

void MinimapPanel::RecomputePixel(int32_t x, int32_t y)
{
    const HexMap* map = GetHexMap();
    if (!map || image_.empty()) return;
    const int32_t col = x << columnShift, row = y << rowShift;
    // A pixel beyond the edge of a small map has no cell and keeps its old value.
    if (!map->GetCell(col, row)) return;
    bool hidden = false;
    image_[size_t(y * kMinimapSize + x)] = MinimapCellColour(*map, colours_, col, row, hidden);
    hidden_[size_t(y * kMinimapSize + x)] = hidden ? 1 : 0;
}

void MinimapPanel::RecomputeImage()
{
    const HexMap* map = GetHexMap();
    if (!map || image_.empty()) return;
    for (int32_t y = 0; y < kMinimapSize; ++y) {
        const int32_t row = y << rowShift;
        // Pixels past the map's last row or column are left as they were, which is 0 after
        // Rebuild.
        if (row >= map->height) break;
        for (int32_t x = 0; x < kMinimapSize; ++x) {
            const int32_t col = x << columnShift;
            if (col >= map->width) break;
            bool hidden = false;
            image_[size_t(y * kMinimapSize + x)] = MinimapCellColour(*map, colours_, col, row, hidden);
            hidden_[size_t(y * kMinimapSize + x)] = hidden ? 1 : 0;
        }
    }
}

void MinimapPanel::RebuildOwnerMap()
{
    for (int32_t i = 0; i < kMinimapPixels; ++i) ownerMap_[size_t(i)].store(kNoOwner, std::memory_order_relaxed);
    const Gamestate* state = GetGamestate();
    if (!state || !state->objectList || !GetHexMap()) return;
    for (BaseObject* o = state->objectList->Next(nullptr); o; o = state->objectList->Next(o)) {
        // An object that cannot be acquired is passed over; an acquired one must be released on
        // each path before the loop moves on.
        if (!o->TryAcquire()) continue;
        // Objects off screen, inside another or of category Other get no dot. Where several fall
        // on one pixel, the last in list order wins.
        if (!o->IsOffScreen() && !o->IsInside() && o->GetCategory() != ObjectCategory::Other)
            SetOwnerPixel(o->HexPosition.col >> columnShift, o->HexPosition.row >> rowShift, o->GetOwner());
        o->Release();
    }
}

uint16_t MinimapPanel::OwnerColour(uint8_t owner) const
{
    // The owner must be 0..8. kNoOwner would index far past the arrays, so callers test for owner
    // <= 8 first.
    return colours_.depth == 8 ? ownerPalette_[owner] : ownerColours_[owner];
}

void MinimapPanel::PutPixel(DisplaySurface* surface, int32_t x, int32_t y, uint16_t colour)
{
    DisplayManager* display = DisplayManager::Get();
    if (!display || !surface) return;
    if (colours_.depth == 8) display->PutPixelBlock8(surface, uint32_t(x), uint32_t(y), left, top, uint8_t(colour), 0);
    else display->PutPixelBlock16(surface, uint32_t(x), uint32_t(y), left, top, colour, 0);
}

void MinimapPanel::BlitPicture(DisplaySurface* surface)
{
    uint8_t* pixels = surface ? surface->GetPixels() : nullptr;
    if (!pixels || image_.empty() || !DisplayManager::Get()) return;
    // The whole picture row by row, straight into the locked surface (as
    // RedrawPixel draws one pixel), cut to the surface.
    const int32_t stride = surface->GetStride(), height = surface->desc.height;
    // The stride counts pixels, so an offset is doubled for 16-bit surfaces: row 10, column 20 at
    // a stride of 640 is pixel 6420 and byte 12840.
    const bool wide = colours_.depth != 8;
    for (int32_t y = 0; y < kMinimapSize; ++y) {
        const int32_t sy = top + y;
        if (sy < 0 || sy >= height) continue;
        for (int32_t x = 0; x < kMinimapSize; ++x) {
            const int32_t sx = left + x;
            if (sx < 0 || sx >= stride) continue;
            const size_t i = size_t(y * kMinimapSize + x);
            // A hidden pixel stays 0, and its owner dot is left out as well.
            uint16_t value = 0;
            if (!hidden_[i]) {
                const uint8_t owner = ownerMap_[i].load(std::memory_order_relaxed);
                value = owner <= 8 ? OwnerColour(owner) : image_[i];
            }
            const size_t at = size_t(sy) * size_t(stride) + size_t(sx);
            if (wide) std::memcpy(pixels + 2 * at, &value, 2);
            else pixels[at] = uint8_t(value);
        }
    }
}

void MinimapPanel::RedrawPixel(DisplaySurface* surface, int32_t x, int32_t y, bool recompute)
{
    // DrawViewFrame passes frame edges without checking them, so positions outside the picture are
    // dropped here.
    if (x < 0 || y < 0 || x >= kMinimapSize || y >= kMinimapSize || image_.empty()) return;
    // Recomputing is skipped when only the frame is being lifted off, since the cell's stored
    // colour is still wanted.
    if (recompute) RecomputePixel(x, y);
    const size_t i = size_t(y * kMinimapSize + x);
    if (hidden_[i]) {
        PutPixel(surface, x, y, 0);
        return;
    }
    PutPixel(surface, x, y, image_[i]);
    const uint8_t owner = ownerMap_[i].load(std::memory_order_relaxed);
    if (owner <= 8) PutPixel(surface, x, y, OwnerColour(owner));
}

void MinimapPanel::Draw(int32_t, int32_t, uint8_t, DisplaySurface* surface, uint8_t force, uint8_t)
{
    if (childFlag && !force) return;
    DisplayManager* display = DisplayManager::Get();
    if (NeedsRedraw()) {
        // The order matters: the copy needs both the fresh image and the fresh dots, and the frame
        // must go over the finished picture. Dirty words are not cleared on this path; their
        // pixels are simply drawn again after a later mark.
        RecomputeImage();
        RebuildOwnerMap();
        BlitPicture(surface);
        DrawViewFrame(surface);
        if (display) display->regionPresentRequests[kMinimapRegion] = 1;
    } else if (pixelsDirty_.load(std::memory_order_relaxed)) {
        for (int32_t g = 0; g < 4; ++g)
            for (int32_t y = 0; y < kMinimapSize; ++y) {
                // Reads and clears the word in one step, so a mark that arrives meanwhile stays
                // set for a later draw.
                uint32_t word = dirtyBits_[size_t(g * kMinimapSize + y)].exchange(0, std::memory_order_relaxed);
                while (word) {
                    // Takes the lowest set bit, and the next line removes it. A word with bits 1
                    // and 3 in group 2 redraws x = 65 and then x = 67. The loop test also keeps
                    // zero away from the builtin, whose result is undefined for it.
                    const int k = __builtin_ctz(word);
                    word &= word - 1;
                    RedrawPixel(surface, 32 * g + k, y, true);
                }
            }
    }
    UiPanel::SetNeedsRedraw(0);
    if (pixelsDirty_.exchange(0, std::memory_order_relaxed)) {
        if (display) display->regionPresentRequests[kMinimapRegion] = 1;
        // Drawn after the pixels, because redrawing them may have overwritten parts of the frame.
        DrawViewFrame(surface);
    }
}

// Works in map cells, and DrawViewFrame scales the result to pixels. The visible rectangle is
// moved for ground height, kept off the bottom rows, brought to the fixed size, trimmed to about a
// square and then slid so that it reaches the picture's edge when the view reaches the map's.
bool MinimapPanel::ComputeViewFrame(const int32_t visible[4], int32_t frame[4]) const
{
    const HexMap* map = GetHexMap();
    if (!map) return false;
    int32_t L = visible[0], T = visible[1], R = visible[2], B = visible[3];
    const int32_t side = kMinimapSize << columnShift, H = map->height;
    const int32_t cx = (L + R) / 2, cy = (T + B) / 2;
    int32_t lift = 0;
    if (const HexCell* cell = map->GetCell(cx, cy)) {
        const int32_t z = cell->LiquidLevel() > cell->Height() ? cell->LiquidLevel() : cell->Height();
        lift = z / 12;
        // The shift for height fades out over the top 16 rows. A centre height of 120 gives 10
        // rows; with T = 8 that becomes 10 * 8 / 16 = 5, and at T = 0 nothing.
        if (T <= 0) lift = 0;
        else if (T < 16) lift = (lift * T) >> 4;
    }
    T += lift;
    B += lift;
    // Moves the rectangle up whole, keeping its height: with H = 256, a bottom of 253 becomes 250
    // and the top also moves up 3.
    if (B >= H - 6) {
        const int32_t up = B - (H - 6);
        T -= up;
        B -= up;
    }
    if (R - L != frameWidth) R = L + frameWidth;
    if (B - T != frameHeight) B = T + frameHeight;
    // How much taller than wide the frame is. It is taken before the right edge is cut, so a cut
    // at the border does not change the height.
    const int32_t e = (B - T) - (R - L);
    if (R >= side) R = side - 1;
    // Must be taken before B is trimmed. It grows from 0 to 6 as the bottom nears the end of the
    // picture.
    int32_t k = std::clamp(B - side + 12, 0, 6);
    T += e >> 1;
    B -= e >> 1;
    // With side 128, width 20 and height 40, e is 20. A view at rows 82..122 is trimmed to 92..112
    // and k becomes 6 + 9 = 15, giving 107..127, the last row. A view at 0..40 is trimmed to
    // 10..30 and k becomes -10, giving 0..20. In between, k stays 0.
    if (B > side - e - 5) k += B - side + e + 5;
    else if (T < e) k -= e - T;
    T += k;
    B += k;
    if (L < 0 || T < 0 || R < 0 || B < 0) return false;
    frame[0] = L, frame[1] = T, frame[2] = R, frame[3] = B;
    return true;
}

void MinimapPanel::DrawViewFrame(DisplaySurface* surface)
{
    DisplayManager* display = DisplayManager::Get();
    if (!display || !GetHexMap()) return;
    // One shift serves both axes, in step with ComputeViewFrame, which measures the side with
    // columnShift too.
    const int32_t s = columnShift;
    // Put back the pixels under the last frame.
    if (lastFrame[1] != lastFrame[3]) {
        for (int32_t x = lastFrame[0] >> s; x <= lastFrame[2] >> s; ++x) {
            RedrawPixel(surface, x, lastFrame[1] >> s, false);
            RedrawPixel(surface, x, lastFrame[3] >> s, false);
        }
        // Stops short of the bottom row, which the loop above has already restored.
        for (int32_t y = lastFrame[1] >> s; y < lastFrame[3] >> s; ++y) {
            RedrawPixel(surface, lastFrame[0] >> s, y, false);
            RedrawPixel(surface, lastFrame[2] >> s, y, false);
        }
    }
    const PixelRect visible = display->GetVisibleHexRect();
    const int32_t v[4] = {visible.left, visible.top, visible.right, visible.bottom};
    int32_t f[4];
    if (!ComputeViewFrame(v, f)) return;
    uint8_t* pixels = surface ? surface->GetPixels() : nullptr;
    if (pixels) {
        const uint32_t colour = colours_.depth == 8 ? 255u : 0xFFFFu;
        const int32_t stride = surface->GetStride();
        auto px = [&](int32_t value) { return left + (value >> s); };
        auto py = [&](int32_t value) { return top + (value >> s); };
        display->DrawLine(pixels, stride, colour, px(f[0]), py(f[1]), px(f[2]) + 1, py(f[1]), kScreenClip);
        display->DrawLine(pixels, stride, colour, px(f[0]), py(f[3]), px(f[2]) + 1, py(f[3]), kScreenClip);
        display->DrawLine(pixels, stride, colour, px(f[0]), py(f[1]), px(f[0]), py(f[3]) + 1, kScreenClip);
        display->DrawLine(pixels, stride, colour, px(f[2]), py(f[1]), px(f[2]), py(f[3]) + 1, kScreenClip);
    }
    // Kept in map cells, unscaled, so the next call must apply the same shift to find the pixels
    // to restore.
    lastFrame = {f[0], f[1], f[2], f[3]};
}

// ---- clicks ----

int32_t MinimapPanel::ClickColumn(int32_t x) const
{
    const HexMap* map = GetHexMap();
    if (!map) return -1;
    // The right border belongs to the rectangle but lies one past the map.
    return std::min((x - left) * (map->width / kMinimapSize), map->width - 1);
}

int32_t MinimapPanel::ClickRow(int32_t y) const
{
    const HexMap* map = GetHexMap();
    if (!map) return -1;
    // Scales by the map's height on its own: on a map 256 rows high, a click 10 pixels down gives
    // row 20, and one on the bottom border gives 256, clamped to 255.
    return std::min((y - top) * (map->height / kMinimapSize), map->height - 1);
}

int32_t MinimapPanel::OnLButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    if (outside || !PanelManager::PointInPanel(this, x, y) || !GetHexMap()) return kNotHandled;
    GetInGameServices().CentreViewOnHexAt(ClickColumn(x), ClickRow(y));
    // Asks for the whole picture again, not just the frame. The click is reported as not handled
    // even though it was acted on.
    SetNeedsRedraw(1);
    return kNotHandled;
}

int32_t MinimapPanel::OnRButtonUp(int32_t x, int32_t y, uint8_t outside)
{
    SideBarPageServices& pages = GetPageServices();
    const int32_t count = pages.SelectionCount();
    if (outside || (count < 1 && !pages.SelectedObject()) || !PanelManager::PointInPanel(this, x, y) ||
        !GetHexMap())
        return kNotHandled;
    const int32_t col = ClickColumn(x), row = ClickRow(y);
    const Gamestate* state = GetGamestate();
    const int32_t local = state ? state->localPlayer : -1;
    auto order = [&](BaseObject* object) {
        // The acknowledgement is played only when the move order was accepted.
        if (GetInGameServices().SendMoveOrder(object, col, row)) pages.PlayAcknowledgement(object);
    };
    if (count <= 1) {
        BaseObject* object = pages.SelectedObject();
        if (object && object->TryAcquire()) {
            // The single selected object may belong to another player, so its owner is checked;
            // the group below comes from the local player's own list.
            if (object->GetOwner() == local) order(object);
            object->Release();
        }
        return kNotHandled;
    }
    // The player index is checked before it is used to fetch a list, as it is -1 without a game
    // state.
    const PlayerObjectList* list = state && local >= 0 && local <= 8 ? state->GetPlayerList(local) : nullptr;
    if (!list) return kNotHandled;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        if (!o->TryAcquire()) continue;
        if (o->IsSelected()) order(o);
        o->Release();
    }
    return kNotHandled;
}

// ---- the thumbnail ----

void MinimapPanel::ExportThumbnail(uint16_t* out, bool withObjects, bool showAll) const
{
    if (!out || image_.empty()) return;
    // Brings each display format to 5-6-5: palette indices through the saved palette, 5-5-5 by
    // moving bits, and 5-6-5 unchanged.
    auto convert = [&](uint16_t value) -> uint16_t {
        if (colours_.depth == 8) return PaletteToThumbnail(palette_[value & 0xFF]);
        return colours_.is565 ? value : Rgb555ToThumbnail(value);
    };
    for (int32_t y = 0; y < kMinimapSize; ++y)
        for (int32_t x = 0; x < kMinimapSize; ++x) {
            const size_t src = size_t(y * kMinimapSize + x);
            uint16_t value = (!showAll && hidden_[src]) ? 0 : convert(image_[src]);
            const uint8_t owner = ownerMap_[src].load(std::memory_order_relaxed);
            // Dots follow the same rule as the ground: over a hidden pixel they appear only with
            // showAll.
            if (withObjects && owner <= 8 && (showAll || !hidden_[src])) value = convert(OwnerColour(owner));
            // The output swaps the axes: pixel (3, 5) is read from 5 * 128 + 3 = 643 and written
            // to 3 * 128 + 5 = 389.
            out[size_t(x * kMinimapSize + y)] = value;
        }
}

MinimapPanel* FindMinimap()
{
    PanelManager* panels = PanelManager::Get();
    return panels ? dynamic_cast<MinimapPanel*>(panels->FindPanel(PANEL_MINIMAP)) : nullptr;
}

bool MarkMinimapHex(int32_t col, int32_t row)
{
    // With no open minimap the mark is dropped, not kept for the next one. True means only that a
    // panel was open; a cell off the map is ignored and still gives true.
    return WithOpenMinimap([&](MinimapPanel& m) { m.MarkHexDirty(col, row); });
}

bool MarkMinimapHexArea(int32_t col, int32_t row)
{
    return WithOpenMinimap([&](MinimapPanel& m) { m.MarkHexAreaDirty(col, row); });
}

bool MarkMinimapViewMoved()
{
    return WithOpenMinimap([](MinimapPanel& m) { m.MarkViewMoved(); });
}

bool RequestMinimapRedraw()
{
    return WithOpenMinimap([](MinimapPanel& m) { m.SetNeedsRedraw(1); });
}

bool GetMinimapShifts(int32_t& columnShift, int32_t& rowShift)
{
    // Without an open minimap both outputs keep the caller's values, so check the result before
    // using them.
    return WithOpenMinimap([&](MinimapPanel& m) {
        columnShift = m.columnShift;
        rowShift = m.rowShift;
    });
}

bool SetMinimapOwner(int32_t x, int32_t y, int32_t owner)
{
    // x and y are picture pixels; a caller holding a cell shifts it first with the values from
    // GetMinimapShifts.
    return WithOpenMinimap([&](MinimapPanel& m) { m.SetOwnerPixel(x, y, owner); });
}

bool ClearMinimapOwner(int32_t x, int32_t y)
{
    return WithOpenMinimap([&](MinimapPanel& m) { m.ClearOwnerPixel(x, y); });
}
