// The control that shows the 128 x 128 thumbnail of a scenario or saved game
// inside frame 17 of art 320. The picture is converted once per load to the
// display's pixel format (5-6-5, 5-5-5 or 8-bit palette indexes) so that
// drawing is a plain copy; the 5-6-5 words as read are kept, and a picture
// whose display format changed since is converted again before it is drawn.
#pragma once

#include "ui/screens/screen_services.h"
#include "ui/toolkit/ui_control.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kPreviewSide = 128;
constexpr size_t kPreviewPixels = size_t(kPreviewSide) * kPreviewSide;

// A 5-6-5 word as 5-5-5: red down one bit, green loses its lowest bit.
inline uint16_t Convert565To555(uint16_t w)
{
    return uint16_t((((w >> 6) << 5) & 0x7FFF) | (w & 0x1F));
}

// The palette index nearest to the 5-6-5 word `w` (its five upper bits of
// green), trying the entries in index order: the lowest index wins a tie and
// an exact match ends the search.
uint8_t NearestPaletteIndex565(uint16_t w, const std::array<ScreenServices::Rgb, 256>& palette);

// Converts `count` 5-6-5 words to palette indexes in the low byte of each
// word; without a palette every index is 0. Colours that repeat are looked up
// once (a table over the 15 bits the distance uses, filled as needed).
void ConvertTo8Bit(const uint16_t* in, uint16_t* out, size_t count,
                   const std::array<ScreenServices::Rgb, 256>* palette);

class ScenarioPreview : public UiControl {
public:
    ScenarioPreview();
    // Kind 1 with the rectangle as given.
    bool Create(const UiRect& rect, UiPanel* parentPanel);
    // Reads the thumbnail of the scenario (or saved game) at `path` and
    // converts it for the display; false, nothing loaded, when it cannot be
    // read. A scenario's file name is the part of the path after its last
    // separator; a saved game's is the scenario it was started from.
    bool LoadFromFile(const char* path, bool isScenario);
    // Frame 17 of art 320, then the picture 6 pixels in, cut to the surface.
    void Draw(DisplaySurface* surface, int32_t pointerX, int32_t pointerY, uint8_t testPointer) override;

    // 8 or 16: the display depth the picture was last converted for.
    int32_t pictureDepth = 16;
    std::string path;
    std::string fileName;
    // Column-major: the word at c x 128 + r is row r, column c.
    std::vector<uint16_t> picture;

private:
    // Converts the words as read for the display format now in use.
    void Convert();

    std::vector<uint16_t> read_;  // the 5-6-5 words as read
    bool converted565_ = true;    // the format of a 16-bit conversion
};
