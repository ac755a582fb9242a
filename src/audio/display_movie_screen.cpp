// The movie screen on the display manager: the players draw into a 640x480
// back buffer of our own here, which is presented through the display.
#include "audio/movie_screen.h"

#include "audio/movie_caption.h"
#include "render/display_host.h"
#include "render/display_manager.h"
#include "render/display_surface.h"

#include <algorithm>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;

// The drawing calls change back_ alone; Present scales its top-left part into shown_ and hands
// that to the display. The display manager is looked up at each call, so it may be missing, and
// then no lock is given and nothing is presented.
class DisplayMovieScreen final : public MovieScreen {
public:
    // shown_ takes its size from back_, which works because back_ is declared first.
    DisplayMovieScreen() : back_(size_t(kWidth) * kHeight, 0), shown_(back_.size(), 0) {}

    bool CanShowMovies() override
    {
        DisplayManager* display = DisplayManager::Get();
        return display && display->GetDepth() == 16;
    }
    std::recursive_mutex* DisplayLock() override
    {
        DisplayManager* display = DisplayManager::Get();
        return display ? &display->Lock() : nullptr;
    }
    void FillBlack() override { std::fill(back_.begin(), back_.end(), 0); }
    void DrawPicture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, int32_t x,
                     int32_t y) override
    {
        for (uint32_t row = 0; row < height; ++row) {
            const int32_t ty = y + int32_t(row);
            // Clipped pixel by pixel, so a picture may lie partly or wholly outside: with y at -10
            // its first ten rows are skipped. The pixels must still hold width times height
            // entries.
            if (ty < 0 || ty >= kHeight) continue;
            for (uint32_t col = 0; col < width; ++col) {
                const int32_t tx = x + int32_t(col);
                if (tx < 0 || tx >= kWidth) continue;
                back_[size_t(ty) * kWidth + size_t(tx)] = pixels[size_t(row) * width + col];
            }
        }
    }
    // Doubles the top-left 320x240 in place: pixel (639, 479) takes (319, 239), and (0, 0) keeps
    // its own value.
    void StretchQuarterToFull() override
    {
        // From the bottom-right up, so no source pixel is overwritten before use.
        for (int32_t y = kHeight - 1; y >= 0; --y)
            for (int32_t x = kWidth - 1; x >= 0; --x)
                back_[size_t(y) * kWidth + size_t(x)] = back_[size_t(y / 2) * kWidth + size_t(x / 2)];
    }
    void DrawCaption(const std::string& text, int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        DrawCaptionText(captionSurface_, back_, text, UiRect{left, top, right, bottom});
    }
    // A minimised or hidden window shows no frames.
    bool WindowVisible() override
    {
        DisplayHost& host = GetDisplayHost();
        return !host.WindowMinimised() && host.WindowVisible();
    }
    void Present(int32_t width, int32_t height) override
    {
        DisplayManager* display = DisplayManager::Get();
        if (!display || width <= 0 || height <= 0) return;
        // Keeps the source indexes below inside back_ when a larger size is asked for.
        width = std::min(width, kWidth);
        height = std::min(height, kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            // Multiplying before dividing keeps the fraction: for a height of 240, row 479 reads
            // source row 239 and row 1 reads row 0.
            const int32_t sy = y * height / kHeight;
            for (int32_t x = 0; x < kWidth; ++x)
                shown_[size_t(y) * kWidth + size_t(x)] = back_[size_t(sy) * kWidth + size_t(x * width / kWidth)];
        }
        display->PresentPixels(shown_.data());
    }

private:
    std::vector<uint32_t> back_;
    // Kept apart from back_, so that scaling leaves the drawn picture intact for the next drawing
    // or another Present.
    std::vector<uint32_t> shown_;
    DisplaySurface captionSurface_;  // the captions' glyphs are drawn here first
};

}  // namespace

std::unique_ptr<MovieScreen> CreateDisplayMovieScreen()
{
    return std::make_unique<DisplayMovieScreen>();
}
