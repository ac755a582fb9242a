// The full-screen logo pictures of the front-end screens: at most one held,
// read with our own BMP reader, matched to the game palette in 8-bit mode,
// and copied into a surface through its device context.
#include "render/display_manager.h"

#include "core/log.h"
#include "platform/bmp_file.h"
#include "platform/data_path.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

// Numbers 0 and 1 have fixed files; every other number, negative ones included, takes the game's
// logo. The language name is lower-cased just for the comparison with "any", so "Any" and "ANY"
// both give the Brisko file, while a real language keeps its own spelling in the file name.
std::string DisplayManager::LogoPath(int32_t which)
{
    if (which == 0) return "Art\\Logos\\LorvanLogo.bmp";
    if (which == 1) return "Art\\Logos\\KVXLogo.bmp";
    const std::string language = GetDisplayHost().LanguageName();
    auto lower = [](std::string s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    if (lower(language) != "any") return "Art\\Logos\\" + language + "-Logo.bmp";
    return "Art\\Logos\\BriskoLogo.bmp";
}

void DisplayManager::FreeLogoBitmap()
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    logoBitmap.reset();
}

// The new picture is built in a local object and moved into logoBitmap as the last step. Since the
// old logo is dropped first, every failing return leaves no logo held, and DrawLogoBitmap then
// does nothing.
bool DisplayManager::LoadLogoBitmap(int32_t which)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // A logo already held is let go first: only one is ever kept.
    logoBitmap.reset();
    const std::string gamePath = LogoPath(which);
    const std::optional<std::filesystem::path> path =
        platform::ResolvePath(GetDisplayHost().DataFolder(), gamePath);
    if (!path) return false;
    platform::BmpImage image;
    std::string error;
    if (!platform::ReadBmpFile(*path, image, error)) {
        DebugPrintf("Logo %s not read: %s.\n", gamePath.c_str(), error.c_str());
        return false;
    }
    // DrawLogoBitmap steps through the pixels in rows of kScreenWidth, so a picture of another
    // width would come out sheared.
    if (image.width != kScreenWidth || image.height != kScreenHeight) {
        DebugPrintf("Logo %s not read: it is %ix%i, not 640x480.\n", gamePath.c_str(), image.width, image.height);
        return false;
    }
    auto logo = std::make_unique<LogoBitmap>();
    logo->pixels = std::move(image.pixels);
    // The indices stay empty when loaded at another depth, which is how DrawLogoBitmap knows that
    // it must match the colours itself.
    if (bitsPerPixel == 8) {
        // The picture takes the nearest colours of the game palette.
        std::unordered_map<uint32_t, uint8_t> nearest;
        logo->indices.resize(logo->pixels.size());
        for (size_t i = 0; i < logo->pixels.size(); ++i) {
            const uint32_t c = logo->pixels[i];
            // Each distinct colour is searched once and then found in the map, as the same colours
            // recur over 307200 pixels. The colour 0xFF8000 is passed on as red 255, green 128,
            // blue 0.
            auto [it, added] = nearest.try_emplace(c, 0);
            if (added) it->second = uint8_t(NearestColour(int32_t(c >> 16 & 0xFF), int32_t(c >> 8 & 0xFF), int32_t(c & 0xFF)));
            logo->indices[i] = it->second;
        }
    }
    logoBitmap = std::move(logo);
    return true;
}

void DisplayManager::DrawLogoBitmap(DisplaySurface* surface)
{
    std::lock_guard<std::recursive_mutex> lock(lock_);
    if (!surface || !logoBitmap) return;
    // The lock is given up before the device context is asked for. The Lock at the end runs even
    // when GetDC gave none.
    if (surface->locked) surface->Unlock();
    if (surface->GetDC()) {
        platform::DeviceContext& dc = *surface->dc;
        LogoBitmap& logo = *logoBitmap;
        const bool narrow = dc.format == platform::PixelFormat::Indexed8;
        const size_t bytes = narrow ? 1 : 2;
        const int32_t depth = narrow ? 8 : 16;
        // A fresh logo has convertedDepth 0, so its first draw always converts. Later draws reuse
        // the bytes until the depth or the red mask differs.
        if (logo.convertedDepth != depth || logo.convertedRedMask != redMask_ ||
            logo.converted.size() != logo.pixels.size() * bytes) {
            std::unordered_map<uint32_t, uint32_t> nearest;
            logo.converted.resize(logo.pixels.size() * bytes);
            for (size_t i = 0; i < logo.pixels.size(); ++i) {
                uint32_t v;
                if (narrow && !logo.indices.empty()) {
                    v = logo.indices[i];
                } else {
                    const uint32_t c = logo.pixels[i];
                    auto [it, added] = nearest.try_emplace(c, 0);
                    if (added)
                        it->second = NearestColour(int32_t(c >> 16 & 0xFF), int32_t(c >> 8 & 0xFF), int32_t(c & 0xFF));
                    v = it->second;
                }
                if (narrow) {
                    logo.converted[i] = uint8_t(v);
                } else {
                    // The low byte goes first: a pure red 5-6-5 pixel, 0xF800, is stored as 0x00,
                    // 0xF8.
                    logo.converted[2 * i] = uint8_t(v);
                    logo.converted[2 * i + 1] = uint8_t(v >> 8);
                }
            }
            logo.convertedDepth = depth;
            logo.convertedRedMask = redMask_;
        }
        // The copy is cut to the smaller of surface and screen. Source rows are 640 pixels apart,
        // target rows dc.pitch bytes apart, so the two offsets are computed separately.
        const int32_t w = std::min(dc.width, kScreenWidth), h = std::min(dc.height, kScreenHeight);
        for (int32_t y = 0; y < h && size_t(y + 1) * kScreenWidth * bytes <= logo.converted.size(); ++y)
            std::memcpy(dc.pixels + size_t(y) * size_t(dc.pitch), logo.converted.data() + size_t(y) * kScreenWidth * bytes,
                        size_t(w) * bytes);
        surface->ReleaseDC();
    }
    surface->Lock();
}
