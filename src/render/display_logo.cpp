// The full-screen logo pictures of the front-end screens: at most one held,
// read with our own BMP reader, matched to the game palette in 8-bit mode,
// and copied into a surface through its device context.
#include "render/display_manager.h"

#include "core/log.h"
#include "platform/bmp_file.h"
#include "platform/data_path.h"

#include <unordered_map>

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
    if (image.width != kScreenWidth || image.height != kScreenHeight) {
        DebugPrintf("Logo %s not read: it is %ix%i, not 640x480.\n", gamePath.c_str(), image.width, image.height);
        return false;
    }
    auto logo = std::make_unique<LogoBitmap>();
    logo->pixels = std::move(image.pixels);
    if (bitsPerPixel == 8) {
        // The picture takes the nearest colours of the game palette.
        std::unordered_map<uint32_t, uint8_t> nearest;
        logo->indices.resize(logo->pixels.size());
        for (size_t i = 0; i < logo->pixels.size(); ++i) {
            const uint32_t c = logo->pixels[i];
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
    if (surface->locked) surface->Unlock();
    if (surface->GetDC()) {
        platform::DeviceContext& dc = *surface->dc;
        const LogoBitmap& logo = *logoBitmap;
        const int32_t w = std::min(dc.width, kScreenWidth), h = std::min(dc.height, kScreenHeight);
        std::unordered_map<uint32_t, uint32_t> converted;
        auto value = [&](size_t i) {
            if (dc.format == platform::PixelFormat::Indexed8 && !logo.indices.empty()) return uint32_t(logo.indices[i]);
            const uint32_t c = logo.pixels[i];
            auto [it, added] = converted.try_emplace(c, 0);
            if (added)
                it->second = NearestColour(int32_t(c >> 16 & 0xFF), int32_t(c >> 8 & 0xFF), int32_t(c & 0xFF));
            return it->second;
        };
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* row = dc.pixels + size_t(y) * size_t(dc.pitch);
            for (int32_t x = 0; x < w; ++x) {
                const uint32_t v = value(size_t(y) * kScreenWidth + size_t(x));
                if (dc.format == platform::PixelFormat::Indexed8) {
                    row[x] = uint8_t(v);
                } else {
                    row[2 * x] = uint8_t(v);
                    row[2 * x + 1] = uint8_t(v >> 8);
                }
            }
        }
        surface->ReleaseDC();
    }
    surface->Lock();
}
