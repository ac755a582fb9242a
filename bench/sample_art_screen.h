// A 640 x 480 16-bit screen drawn with the sample data's art: the art written
// into a temporary program folder, read by the sprite manager, and an
// off-screen surface locked for drawing.
#pragma once

#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "support/display_palette.h"

#include <memory>

class SampleArtScreen {
public:
    static constexpr int32_t kWidth = 640, kHeight = 480;

    SampleArtScreen()
    {
        // The art writer makes a sprite manager of its own: the screen's
        // comes after it.
        WriteSampleArt(dir.Path());
        sprites = std::make_unique<SpriteManager>();
        sprites->SetProgramDirectory(dir.Path());
        display.SetDisplayMode(false, 16);
        surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, kWidth,
                       kHeight, platform::PixelFormat::Rgb565);
        surface.Lock();
    }
    ~SampleArtScreen() { surface.Unlock(); }

    TerrainTextureChoiceGuard textures;  // a mode set chooses the texture set
    TempDir dir;
    ColourTables colours;
    DisplayManager display{nullptr};
    std::unique_ptr<SpriteManager> sprites;
    DisplaySurface surface;
};
