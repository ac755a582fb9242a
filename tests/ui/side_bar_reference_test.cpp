// The four side-bar pages drawn headless with the sample art into a 16-bit
// screen, each compared pixel by pixel with its reference picture in
// tests/data/screens (renewed like the screens' pictures, with
// EMBERFALL_RENEW_SCREENS=1).
#include "reference_pictures.h"
#include "side_bar_fixture.h"

#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art.h"
#include "support/display_palette.h"
#include "world/religion_id.h"

#include <cstring>

namespace {

// Renders side-bar pages with sprites from files instead of the fake art the base fixture
// supplies. The constructor fixes the whole game state the pages show, so a changed value here can
// change the recorded pictures.
class SideBarReferenceTest : public SideBarPageTest {
protected:
    SideBarReferenceTest()
    {
        SetUiArt(nullptr);  // the real sprites, not the fake sizes
        EXPECT_TRUE(WriteSampleArt(artDir.Path()));
        sprites = std::make_unique<SpriteManager>();
        sprites->SetProgramDirectory(artDir.Path());
        EXPECT_TRUE(display.SetDisplayMode(false, 16));
        // Rgb565 gives two bytes a pixel, which is what Render relies on when it copies rows into
        // uint16_t words.
        EXPECT_TRUE(surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN,
                                   kPictureWidth, kPictureHeight, platform::PixelFormat::Rgb565));
        // A Cromagnon tribe of the Sky with some of everything.
        Local().race = 2;
        Local().SetReligion(ToUnderlying(ReligionId::Sky));
        Local().knownRituals = 3;
        Local().mana = 900;
        Local().manaLimit = 3000;
        Local().lastJobCounts[14] = 4;
        Local().lastJobCounts[12] = 2;
        Local().lastShownItemCounts[3] = 1;
        // Multiples of 3 are disallowed: 1, 2, 4 and 5 are allowed, 3, 6 and 9 are not. With the
        // next line, 4 and 8 are both allowed and owned, while 9 is owned but not allowed.
        for (int t = 1; t < kTechnologyCount; ++t) Tech().state[t].allowed[1] = t % 3 != 0;
        for (int t : {4, 8, 9}) Tech().state[t].owned[1] = 1;
        // The loop above cleared 6, since 6 % 3 is 0; it is allowed again because it is the
        // research in progress.
        Tech().state[6].allowed[1] = 1;
        Local().researchProgress[6] = 700;
        Local().currentResearch = 6;
        // Every ritual gets its own numbers: ritual 3 has Cost 300 and RitualValueB 6.
        for (int r = 0; r < kRitualCount; ++r) types.Ritual(r).Cost = 100 * r, types.Ritual(r).RitualValueB = 2 * r;
    }
    ~SideBarReferenceTest() override
    {
        // The inherited panels outlive this class's own members, so they are closed here while the
        // sprites still exist.
        panels.CloseAllExcept(-1000);
        sprites.reset();
    }

    // Draws the page alone into a cleared screen and returns its words.
    std::vector<uint16_t> Render(SideBarPage& page)
    {
        // Starts as all zeros, so a failed lock returns a black picture, which the test's count of
        // non-zero words then rejects.
        std::vector<uint16_t> words(size_t(kPictureWidth) * kPictureHeight);
        if (!surface.Lock()) return words;
        std::memset(surface.GetPixels(), 0, words.size() * 2);
        page.SetNeedsRedraw(1);
        page.Draw(-100, -100, 0, &surface, 1, 0);
        // Rows are copied one at a time because the surface's stride, counted in pixels, may
        // differ from the picture's width.
        for (int32_t y = 0; y < kPictureHeight; ++y)
            std::memcpy(&words[size_t(y) * kPictureWidth],
                        surface.GetPixels() + size_t(y) * size_t(surface.GetStride()) * 2, size_t(kPictureWidth) * 2);
        surface.Unlock();
        return words;
    }

    TerrainTextureChoiceGuard textures;
    TempDir artDir;
    ColourTables colours;
    DisplayManager display{nullptr};
    std::unique_ptr<SpriteManager> sprites;
    DisplaySurface surface;
};

}  // namespace

TEST_F(SideBarReferenceTest, EachPageLooksAsRecorded)
{
    PageUnit& unit = Add(1, 3, 1);
    unit.job = 14, unit.item = 5, unit.age = 6 << 10, unit.strength = 12, unit.armour = 3;
    pages.selected = &unit;
    pages.selectionCount = 1;
    struct Case {
        int16_t type;
        const char* name;
    };
    const Case cases[] = {{PANEL_PAGE_SELECTION, "page_selection.runs"},
                          {PANEL_PAGE_BUILD, "page_build.runs"},
                          {PANEL_PAGE_RESEARCH, "page_research.runs"},
                          {PANEL_PAGE_RITUALS, "page_rituals.runs"}};
    for (const Case& c : cases) {
        auto* page = OpenPage<SideBarPage>(c.type);
        // A page that fails to open ends the whole test, so the pages after it are not compared.
        ASSERT_NE(page, nullptr) << c.name;
        const std::vector<uint16_t> words = Render(*page);
        // The page's background and controls were drawn.
        EXPECT_GT(std::count_if(words.begin(), words.end(), [](uint16_t w) { return w != 0; }), 30000) << c.name;
        CompareWithReference(words, c.name);
        // Destroyed before the next case opens its page, so only one of these pages exists at a
        // time.
        panels.DestroyPanel(page);
    }
}
