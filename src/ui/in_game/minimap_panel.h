// The minimap (panel type 7): a 128 x 128 picture of the whole hex map in the
// side bar. Each pixel shows the ground or liquid colour of one sampled cell,
// shaded by height and slope, black where the local player has no sight,
// with a dot in the owner's colour where an owned object stands and a white
// frame around the part of the map the world view shows. A left click
// centres the view there, a right click sends the selected units there. The
// same picture, as RGB565, is the thumbnail of saved games and scenarios.
//
// Threads: the game thread marks cells and dots (MarkHexDirty,
// MarkHexAreaDirty, SetOwnerPixel, ClearOwnerPixel) without a lock; the dirty
// words, the pixels-dirty flag and the owner map are atomics, so no mark is
// lost and no read is torn. Drawing, clicks and Rebuild run on the window
// thread under the panel manager's lock; the drawing reads the map and the
// objects only inside a frame the game thread waits for.
#pragma once

#include "ui/toolkit/ui_panel.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class HexMap;

constexpr int32_t kMinimapSize = 128;
constexpr int32_t kMinimapPixels = kMinimapSize * kMinimapSize;
constexpr uint8_t kNoOwner = 255;

// The colours a cell is drawn with on one display: the colour table
// (ground colours at entries 0..20, liquid colours at 28..33), and on an
// 8-bit display the palette indices of the ground and liquid colours.
struct MinimapColours {
    static constexpr int kEntries = 44;
    static constexpr int kLiquidBase = 28;
    std::array<std::array<uint8_t, 3>, kEntries> rgb{};
    std::array<uint8_t, 21> groundPalette{};
    std::array<uint8_t, 21> liquidPalette{};
    int32_t depth = 16;  // 8 or 16 bits a pixel
    bool is565 = true;   // the 16-bit layout: 5-6-5, else 5-5-5

    // The table for a display of `depth` bits (three liquids differ on 8 bits).
    static MinimapColours ForDepth(int32_t depth, bool is565);
};

// The colour of cell (col, row) of `map` in the display's format (a palette
// index on 8 bits, a 5-6-5 or 5-5-5 pixel on 16), and whether the local
// player has no sight of it. The cell must lie on the map.
uint16_t MinimapCellColour(const HexMap& map, const MinimapColours& colours, int32_t col, int32_t row, bool& hidden);
// A 16-bit colour packed as the minimap packs it: 5-6-5 with green's lowest
// bit 0, or 5-5-5; components 0..255.
uint16_t PackMinimapColour(int32_t red, int32_t green, int32_t blue, bool is565);
// A 5-5-5 pixel as the thumbnail's 5-6-5 (green's lowest bit 0).
uint16_t Rgb555ToThumbnail(uint16_t pixel);

class MinimapPanel : public UiPanel {
public:
    // Colour table, dirty bits clear, no dots, nothing hidden, no image; the
    // scale shifts from the map and the frame size from the display.
    MinimapPanel();
    // Waits until no mark of another thread still uses the panel.
    ~MinimapPanel() override;

    // Panel type 7, suspended (drawn only by the side bar), at the
    // rectangle's top-left corner or (5, 5); then Rebuild. Always true.
    bool Create(const UiRect* rect);
    // Rectangle (x, y)-(x + 128, y + 128).
    void SetPosition(int32_t x, int32_t y);
    // Colour table, owner colours and a new image for the display's depth;
    // nothing without a display. Window thread.
    void Rebuild();

    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnRButtonUp(int32_t x, int32_t y, uint8_t outside) override;

    // ---- marks from the game thread ----
    // Cells off the map are ignored.
    void MarkHexDirty(int32_t col, int32_t row);
    // The cell and its six neighbours on the map (odd columns sit half a hex
    // lower).
    void MarkHexAreaDirty(int32_t col, int32_t row);
    // The view moved: the next draw moves the frame.
    void MarkViewMoved();
    void SetOwnerPixel(int32_t x, int32_t y, int32_t owner);
    void ClearOwnerPixel(int32_t x, int32_t y);

    // 128 x 128 RGB565 values, column-major (out[x * 128 + y]); hidden pixels
    // black unless showAll, owner dots with withObjects. Nothing without an
    // image.
    void ExportThumbnail(uint16_t* out, bool withObjects, bool showAll) const;

    // The picture from the map: every pixel's colour and hidden flag.
    void RecomputeImage();
    // The owner map from the object list.
    void RebuildOwnerMap();
    // The view frame that DrawViewFrame would draw for the visible hex
    // rectangle (left, top, right, bottom); false when it is drawn not at all.
    bool ComputeViewFrame(const int32_t visible[4], int32_t frame[4]) const;

    // ---- state the tests read ----
    bool PixelDirty(int32_t x, int32_t y) const;
    bool PixelsDirty() const { return pixelsDirty_.load(std::memory_order_relaxed) != 0; }
    uint8_t OwnerAt(int32_t x, int32_t y) const;
    bool HiddenAt(int32_t x, int32_t y) const { return hidden_[size_t(y * kMinimapSize + x)] != 0; }
    uint16_t ImageAt(int32_t x, int32_t y) const;
    bool HasImage() const { return !image_.empty(); }
    const MinimapColours& Colours() const { return colours_; }
    // The column of a click at screen x (the row likewise); the last column
    // for a click on the right border.
    int32_t ClickColumn(int32_t x) const;
    int32_t ClickRow(int32_t y) const;

    std::array<int32_t, 4> lastFrame{};
    int32_t columnShift = 0, rowShift = 0;
    int32_t frameWidth = 0, frameHeight = 0;

private:
    uint16_t OwnerColour(uint8_t owner) const;
    void RecomputePixel(int32_t x, int32_t y);
    // Draws one pixel (black when hidden, the owner dot over it otherwise).
    void RedrawPixel(DisplaySurface* surface, int32_t x, int32_t y, bool recompute);
    // Draws the whole picture with its dots into the locked surface.
    void BlitPicture(DisplaySurface* surface);
    void PutPixel(DisplaySurface* surface, int32_t x, int32_t y, uint16_t colour);
    void DrawViewFrame(DisplaySurface* surface);

    MinimapColours colours_;
    std::array<uint16_t, 9> ownerColours_{};
    std::array<uint8_t, 9> ownerPalette_{};
    std::atomic<uint8_t> pixelsDirty_{0};
    std::array<std::atomic<uint32_t>, 4 * kMinimapSize> dirtyBits_{};
    std::unique_ptr<std::atomic<uint8_t>[]> ownerMap_;
    std::vector<uint16_t> image_;  // in the display's format (8-bit indices widened)
    std::vector<uint8_t> hidden_;
    std::array<uint32_t, 256> palette_{};  // the 8-bit palette at the last Rebuild
};

// The open minimap of the panel manager, or null. Take the manager's lock.
MinimapPanel* FindMinimap();

// The marks of the simulation reach the minimap created last, while it is
// open, from any thread and under any lock (no lock is taken): each returns
// false when no minimap is open.
bool MarkMinimapHex(int32_t col, int32_t row);
bool MarkMinimapHexArea(int32_t col, int32_t row);
bool MarkMinimapViewMoved();
// Asks the open minimap to draw its whole image again.
bool RequestMinimapRedraw();
bool GetMinimapShifts(int32_t& columnShift, int32_t& rowShift);
bool SetMinimapOwner(int32_t x, int32_t y, int32_t owner);
bool ClearMinimapOwner(int32_t x, int32_t y);
