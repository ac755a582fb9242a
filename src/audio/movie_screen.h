// Where the movie players draw: a 640x480 back buffer of the display that
// pictures are drawn into and that is then shown on the screen, stretched
// from a part of it. The real one draws through the display manager; tests
// record the calls.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MovieScreen {
public:
    virtual ~MovieScreen() = default;
    // A display exists and is in 16-bit colour (movies need it).
    virtual bool CanShowMovies() = 0;
    // The display lock, taken while a frame is decoded and drawn; null when
    // there is none. Always taken after the main window's movie lock.
    virtual std::recursive_mutex* DisplayLock() = 0;
    // Fills the back buffer with black.
    virtual void FillBlack() = 0;
    // Draws a picture (0x00RRGGBB, top row first) at (x, y) of the back buffer.
    virtual void DrawPicture(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height, int32_t x,
                             int32_t y) = 0;
    // Stretches the back buffer's top-left 320x240 over the whole back buffer.
    virtual void StretchQuarterToFull() = 0;
    // Draws caption text in the rectangle with the display's text routine.
    virtual void DrawCaption(const std::string& text, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // The window is neither minimised nor hidden.
    virtual bool WindowVisible() = 0;
    // Shows the back buffer's rectangle (0,0)-(width,height) on the whole screen.
    virtual void Present(int32_t width, int32_t height) = 0;
};

// The screen of the display manager.
std::unique_ptr<MovieScreen> CreateDisplayMovieScreen();
