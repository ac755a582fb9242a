// One frame of the main menu drawn with the sample art into a 16-bit screen
// (the logo copy, the band, the buttons and the status text), against a bare
// copy of a 640 x 480 frame; and the preview's conversion to palette
// indexes, looked up once per colour against a search for every pixel.
#include "platform/temp_dir.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "sample_art_screen.h"
#include "support/display_palette.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/scenario_preview.h"
#include "ui/screens/screen_services.h"
#include "ui/toolkit/panel_manager.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 2;

// A logo picture the menu copies over the whole screen, as the display does.
class LogoServices : public ScreenServices {
public:
    LogoServices() : logo(kFrameBytes)
    {
        for (size_t i = 0; i < logo.size(); ++i) logo[i] = uint8_t(i * 2654435761u >> 24);
        SetScreenServices(this);
    }
    ~LogoServices() override { SetScreenServices(nullptr); }
    bool LogoLoaded() override { return true; }
    bool LoadLogo(int32_t) override { return true; }
    void DrawLogo(DisplaySurface* surface) override
    {
        if (surface && surface->GetPixels()) std::memcpy(surface->GetPixels(), logo.data(), logo.size());
    }
    void KeepMusicGoing() override {}
    std::vector<uint8_t> logo;
};

class MenuScreen {
public:
    MenuScreen()
    {
        panels = std::make_unique<PanelManager>();
        panels->OpenPanel(PANEL_MAIN_MENU);
    }
    ~MenuScreen() { panels.reset(); }

    LogoServices services;
    SampleArtScreen art;
    DisplaySurface& surface = art.surface;
    std::unique_ptr<PanelManager> panels;
};

void BM_MainMenuFrame(benchmark::State& state)
{
    MenuScreen screen;
    for (auto _ : state) {
        screen.panels->DrawAll(&screen.surface);
        benchmark::DoNotOptimize(screen.surface.GetPixels());
    }
}
BENCHMARK(BM_MainMenuFrame);

void BM_BareFrameCopy(benchmark::State& state)
{
    std::vector<uint8_t> from(kFrameBytes, 7), to(kFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kFrameBytes);
        benchmark::DoNotOptimize(to.data());
    }
}
BENCHMARK(BM_BareFrameCopy);

// A thumbnail of smooth gradients, as landscapes are: many pixels share a colour.
std::vector<uint16_t> Thumbnail()
{
    std::vector<uint16_t> words(kPreviewPixels);
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t c = uint32_t(i % 128), r = uint32_t(i / 128);
        words[i] = uint16_t(((r / 4) << 11) | ((c / 2) << 5) | ((r + c) / 8));
    }
    return words;
}

std::array<ScreenServices::Rgb, 256> Palette()
{
    std::array<ScreenServices::Rgb, 256> palette{};
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = {uint8_t((i & 7) * 36), uint8_t(((i >> 3) & 7) * 36), uint8_t((i >> 6) * 85)};
    return palette;
}

void BM_PreviewTo8Bit(benchmark::State& state)
{
    const std::vector<uint16_t> in = Thumbnail();
    std::vector<uint16_t> out(in.size());
    const auto palette = Palette();
    for (auto _ : state) {
        ConvertTo8Bit(in.data(), out.data(), in.size(), &palette);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PreviewTo8Bit);

void BM_PreviewTo8BitEveryPixel(benchmark::State& state)
{
    const std::vector<uint16_t> in = Thumbnail();
    std::vector<uint16_t> out(in.size());
    const auto palette = Palette();
    for (auto _ : state) {
        for (size_t i = 0; i < in.size(); ++i) out[i] = NearestPaletteIndex565(in[i], palette);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PreviewTo8BitEveryPixel);

}  // namespace
