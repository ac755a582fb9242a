// The front-end screens drawn headless with the sample art and fonts into a
// 640 x 480 screen of 16-bit words, with fake screen services.
#pragma once

#include "fake_screen_services.h"

#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "support/display_palette.h"
#include "ui/toolkit/panel_manager.h"

#include <gtest/gtest.h>

#include <memory>

// Writes the sample art to a temporary folder, points a sprite manager at it and makes a display
// mode and an off-screen RGB565 surface for screens to draw into. The order in SetUp matters: the
// art comes before the sprite manager that is told its folder, and the panel manager comes last,
// so a failed step leaves the panel manager null.
class SampleArtScreenTest : public ::testing::Test {
protected:
    static constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;

    void SetUp() override
    {
        ASSERT_TRUE(WriteSampleArt(dir.Path()));
        sprites = std::make_unique<SpriteManager>();
        sprites->SetProgramDirectory(dir.Path());
        ASSERT_TRUE(display.SetDisplayMode(false, 16));
        ASSERT_TRUE(surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN,
                                   kScreenWidth, kScreenHeight, platform::PixelFormat::Rgb565));
        panels = std::make_unique<PanelManager>();
    }
    // Panels go first, while members of a derived fixture still exist; resetting a null pointer
    // after a failed SetUp does nothing.
    void TearDown() override { panels.reset(); }

    TerrainTextureChoiceGuard textures;
    TempDir dir;
    FakeScreenServices screens;
    ColourTables colours;
    DisplayManager display{nullptr};
    std::unique_ptr<SpriteManager> sprites;
    DisplaySurface surface;
    std::unique_ptr<PanelManager> panels;
};
