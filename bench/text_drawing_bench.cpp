// Drawing a full screen of wrapped body text, against a plain loop that
// copies the same glyphs to the same places: the cost of the layout; once
// with glyph copies of a fake font, once with the sample font's sprites.
#include "platform/temp_dir.h"
#include "render/clip_span_list.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_draw.h"
#include "render/sprite_manager.h"
#include "sample_art_screen.h"
#include "support/display_palette.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr int32_t kGlyphWidth = 7, kGlyphHeight = 12;

// A font whose glyphs are 7 x 12 blocks, copied into a 16-bit screen.
class CopyingArt : public UiArt {
public:
    CopyingArt() : screen(size_t(kWidth * kHeight))
    {
        // Varied pixel values from the upper half of a wrapping product; the pattern is fixed, so
        // every run copies the same data.
        for (size_t i = 0; i < glyph.size(); ++i) glyph[i] = uint16_t(i * 2654435761u >> 16);
    }

    FrameRect GetFrameRect(int32_t sprite, int32_t frame) override
    {
        // Answers for a single font, the one the benchmarks ask for as font 2; any other sprite or
        // a frame outside 0 to 255 gets an empty rectangle.
        if (sprite != kFontSpriteBase + 2 || frame < 0 || frame > 255) return FrameRect{};
        // Frame 0 has a width of 4 but HasFrame denies it, so it can be measured without counting
        // as a glyph.
        return FrameRect{0, 0, frame == 0 ? 4 : kGlyphWidth, kGlyphHeight};
    }
    bool HasFrame(int32_t sprite, int32_t frame) override { return sprite == kFontSpriteBase + 2 && frame > 0 && frame < 256; }
    bool HasColours(int32_t, FrameColours) override { return true; }
    // Surface, colours and clip rectangle are ignored: the glyph goes to this object's own screen.
    // The position is noted before Copy tests it, so a replay repeats the rejected glyphs as well.
    void DrawFrameClipped(DisplaySurface*, int32_t, int32_t, FrameColours, int32_t x, int32_t y, const UiRect*) override
    {
        if (recording) positions.emplace_back(x, y);
        Copy(x, y);
    }

    void Copy(int32_t x, int32_t y)
    {
        // A glyph is copied whole or not at all, which keeps the writes inside the screen: x may
        // be at most 633 and y at most 468.
        if (x < 0 || y < 0 || x + kGlyphWidth > kWidth || y + kGlyphHeight > kHeight) return;
        for (int32_t row = 0; row < kGlyphHeight; ++row) {
            uint16_t* out = &screen[size_t((y + row) * kWidth + x)];
            const uint16_t* in = &glyph[size_t(row * kGlyphWidth)];
            for (int32_t col = 0; col < kGlyphWidth; ++col) out[col] = in[col];
        }
    }

    std::vector<uint16_t> screen;
    std::array<uint16_t, kGlyphWidth * kGlyphHeight> glyph{};
    bool recording = false;
    std::vector<std::pair<int32_t, int32_t>> positions;
};

std::string BodyText()
{
    std::string text;
    const char* words[] = {"the", "tribe", "gathers", "wood", "and", "stone", "before", "the", "long", "winter",
                           "comes:", "huts", "rise", "near-by", "the", "river"};
    // The length is tested before each word, so the text ends with the first word and separator
    // that bring it to 4000 characters or more.
    for (int i = 0; text.size() < 4000; ++i) {
        text += words[i % 16];
        // Every 23rd word ends a line. As 23 and 16 share no factor, the breaks fall after
        // different words: first "before", then "near-by".
        text += i % 23 == 22 ? '\n' : ' ';
    }
    return text;
}

int g_surface = 0;
DisplaySurface* const kSurface = reinterpret_cast<DisplaySurface*>(&g_surface);
const UiRect kScreen{0, 0, kWidth, kHeight};

void BM_WrappedTextScreen(benchmark::State& state)
{
    CopyingArt art;
    // The toolkit is handed the address of a local object, so it must be cleared again before the
    // function returns.
    SetUiArt(&art);
    const std::string text = BodyText();
    const uint32_t flags = state.range(0) ? TextAlignCentre | TextKeepFont : TextAlignLeft | TextKeepFont;
    for (auto _ : state) {
        DrawText(kSurface, text.c_str(), kScreen, 2, flags, nullptr);
        benchmark::DoNotOptimize(art.screen.data());
    }
    SetUiArt(nullptr);
}
BENCHMARK(BM_WrappedTextScreen)->Arg(0)->Arg(1)->ArgNames({"centred"});

// The same glyph copies to the same places, laid out beforehand.
void BM_PlainGlyphCopies(benchmark::State& state)
{
    CopyingArt art;
    SetUiArt(&art);
    const std::string text = BodyText();
    const uint32_t flags = state.range(0) ? TextAlignCentre | TextKeepFont : TextAlignLeft | TextKeepFont;
    // One untimed layout pass fills the positions; recording is then switched off and the timed
    // loop only replays the copies.
    art.recording = true;
    DrawText(kSurface, text.c_str(), kScreen, 2, flags, nullptr);
    art.recording = false;
    const auto positions = art.positions;
    for (auto _ : state) {
        for (const auto& [x, y] : positions) art.Copy(x, y);
        benchmark::DoNotOptimize(art.screen.data());
    }
    SetUiArt(nullptr);
}
BENCHMARK(BM_PlainGlyphCopies)->Arg(0)->Arg(1)->ArgNames({"centred"});

// The same through the real art: the sample data's medium font read by the
// sprite manager and drawn by the sprite blitters into a 16-bit screen.
using SpriteScreen = SampleArtScreen;

// Keeps every glyph the text drawing draws.
class RecordingArt : public UiArt {
public:
    void DrawFrameClipped(DisplaySurface* surface, int32_t sprite, int32_t frame, FrameColours colours, int32_t x,
                          int32_t y, const UiRect* clip) override
    {
        // The frame is looked up again by sprite and number, so the sprite set must be loaded.
        // Only the pointer is kept, and it is valid no longer than the sprite data behind it.
        glyphs.push_back({SpriteManager::Get()->GetSpriteSet(sprite)->GetFrame(uint32_t(frame)), x, y});
        // The base class still does the real drawing, so the recording pass also leaves the text
        // on the surface.
        UiArt::DrawFrameClipped(surface, sprite, frame, colours, x, y, clip);
    }
    struct Glyph {
        const SpriteFrame* frame;
        int32_t x, y;
    };
    std::vector<Glyph> glyphs;
};

void BM_WrappedTextScreenSprites(benchmark::State& state)
{
    SpriteScreen screen;
    const std::string text = BodyText();
    const uint32_t flags = state.range(0) ? TextAlignCentre | TextKeepFont : TextAlignLeft | TextKeepFont;
    for (auto _ : state) {
        // No art is installed here, so the toolkit draws with what it uses when none is set; this
        // relies on the other benchmarks clearing theirs.
        DrawText(&screen.surface, text.c_str(), kScreen, 2, flags, nullptr);
        benchmark::DoNotOptimize(screen.surface.GetPixels());
    }
}
BENCHMARK(BM_WrappedTextScreenSprites)->Arg(0)->Arg(1)->ArgNames({"centred"});

// The same glyph frames blitted to the same places, laid out beforehand.
void BM_PlainSpriteGlyphs(benchmark::State& state)
{
    SpriteScreen screen;
    // Declared after the screen and so destroyed before it.
    RecordingArt art;
    SetUiArt(&art);
    const std::string text = BodyText();
    const uint32_t flags = state.range(0) ? TextAlignCentre | TextKeepFont : TextAlignLeft | TextKeepFont;
    DrawText(&screen.surface, text.c_str(), kScreen, 2, flags, nullptr);
    SetUiArt(nullptr);
    ClipSpanList whole;
    ClipSpanWriter writer(whole, 0, kHeight);
    const uint16_t span[] = {0, kWidth};
    // One span from 0 to 640 for each of the 480 rows, so the clip list admits the whole screen
    // and the blitter still does its clipping work.
    for (int32_t row = 0; row < kHeight; ++row) writer.Spans(span, 1);
    writer.End();
    SpriteDrawTarget target;
    target.pixels = screen.surface.GetPixels();
    target.stride = kWidth;
    target.redMask = screen.display.GetRedMask();
    // The colour table is chosen once, outside the timed loop, which leaves only the blits to be
    // measured.
    const uint8_t* table = screen.colours.SelectSpriteTable(kFontSpriteBase + 2);
    for (auto _ : state) {
        for (const RecordingArt::Glyph& g : art.glyphs) DrawSpriteFrame(target, g.frame, table, nullptr, &whole, g.x, g.y, false);
        benchmark::DoNotOptimize(screen.surface.GetPixels());
    }
}
BENCHMARK(BM_PlainSpriteGlyphs)->Arg(0)->Arg(1)->ArgNames({"centred"});

}  // namespace
