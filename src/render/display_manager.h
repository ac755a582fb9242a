// The display manager: owns the primary surface and presents frames in the
// display window. Not built yet: this stand-in keeps the mode, the lock and
// the flags that the shell uses and presents a cleared frame.
#pragma once

#include "render/row_segment_lists.h"
#include "render/terrain_renderer.h"
#include "render/view_clip.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
class DisplayWindow;
}
class DisplaySurface;
struct SpriteFrame;
class UiPanel;

class DisplayManager {
public:
    // `window` is the display window the frames go to (window thread).
    explicit DisplayManager(platform::DisplayWindow* window);
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    static DisplayManager* Get();

    // The display lock (recursive). Taken after WorldLock and the panel
    // manager's lock, before the sprite lock.
    std::recursive_mutex& Lock() { return lock_; }

    // Switches to full screen or windowed mode at 8 or 16 bits per pixel.
    bool SetDisplayMode(bool fullScreen, int bitsPerPixel);
    bool IsFullScreen() const { return fullScreen_; }
    int GetDepth() const { return depth_; }

    void OnActivate(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    void RealizePalette() {}
    void FreeLogoBitmap() {}

    void ComputeVisibleHexes() {}
    void Update() {}
    void PaintViewFrame() {}
    // Draws and presents one frame (a cleared frame until the renderer exists)
    // with the panels over it. Takes the panel manager's lock before the
    // display lock, as every path that holds both does.
    void RenderFrame();
    // Draws one panel at the pointer and shows the frame at once (the loading
    // screen while the game thread is too busy for frames). Window thread,
    // panel manager's lock held. Not built yet: without a back buffer the panel
    // draws into none and a cleared frame is shown.
    void PresentSurface(UiPanel& panel, int32_t pointerX, int32_t pointerY);
    uint32_t FramesPresented() const { return framesPresented_; }
    // Presents a prepared 640x480 picture of 0x00RRGGBB pixels (a movie
    // frame). Any thread: off the window thread the picture waits for the
    // window thread's next RenderFrame.
    void PresentPixels(const uint32_t* pixels);

    // The display window is going away: frames are no longer presented.
    void DetachWindow()
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        window_ = nullptr;
    }

    // The placement of the display window (kept for mode changes).
    void SetWindowPlacement(int x, int y) { placeX_ = x, placeY_ = y; }

    // The 16-bit red mask: 0xF800 in 5-6-5, 0x7C00 in 5-5-5. Not built yet:
    // always 5-6-5 until the display's mode set-up reads the surface format.
    uint32_t GetRedMask() const { return redMask_; }

    // The one terrain renderer, built and destroyed with the display.
    TerrainRenderer& Terrain() { return terrain_; }
    // Reloads the terrain tables for the current depth and 16-bit format
    // (after a mode change, a new map or a climate change).
    void RebuildTerrainTables();
    // Empties the composed-texture cache (after a change of shading).
    void ClearTextureCache();
    void SetFullRedraw(uint8_t value) { fullRedraw = value; }

    // One pixel, or a square block of 2^zoom pixels (zoom 1..6), written
    // straight into a locked surface at origin + (x, y) scaled by the zoom;
    // a negative zoom shrinks the point grid by 2^-zoom instead. Only in
    // 16-bit (8-bit) mode; clipped to the surface.
    void PutPixelBlock16(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX, int32_t originY,
                         uint16_t colour, int8_t zoom);
    void PutPixelBlock8(DisplaySurface* surface, uint32_t x, uint32_t y, int32_t originX, int32_t originY,
                        uint8_t colour, int8_t zoom);

    // The one entry every sprite picture is drawn through (window thread;
    // never two threads at once). Draws `frame` with its origin at (x, y) of
    // a locked surface with the blitter that fits the depth, the 16-bit
    // layout, the stream (a dictionary given means dictionary-coded) and the
    // mirror request, clipped by the whole-screen list or else the view
    // clip's occlusion or scratch list. Nothing while suspended, for a
    // surface not valid and locked, a missing frame or table, or in 8-bit
    // mode without all three blend tables.
    void DrawFrame(DisplaySurface* surface, const SpriteFrame* frame, const void* colourTable, const uint32_t* dict,
                   int32_t x, int32_t y, bool wholeScreen, bool mirror);
    // The same, never mirrored, clipped to the screen rectangle (right and
    // bottom exclusive), which replaces the view clip's scratch list; a left
    // edge below -99 means the whole screen.
    void DrawFrameClipped(DisplaySurface* surface, const SpriteFrame* frame, const void* colourTable,
                          const uint32_t* dict, int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                          int32_t bottom);

    // The world view's clip: dirty grid, span lists and draw queue; and the
    // terrain edge lists it hides objects behind. Both are set up afresh by
    // every mode set; the edge lists change under the display lock only.
    ViewClip viewClip;
    RowSegmentLists rowSegments;

    uint8_t changingMode = 0;   // a mode change is under way (the switching flag)
    uint8_t modeChanged = 0;    // a mode was set since the game flow last looked
    uint8_t fullRedraw = 0;     // the next frame redraws everything
    int32_t scrollVelocityX = 0;
    int32_t scrollVelocityY = 0;
    // Sprite and world-view drawing do nothing while set (game loading).
    uint8_t suspended = 0;
    // The colour tables' 25 %, 50 % and 75 % translucency tables in 8-bit
    // mode; null in 16-bit mode.
    const uint8_t* blend25 = nullptr;
    const uint8_t* blend50 = nullptr;
    const uint8_t* blend75 = nullptr;

private:
    platform::DisplayWindow* window_;
    std::recursive_mutex lock_;
    bool fullScreen_ = false;
    int depth_ = 16;
    bool active_ = true;
    int placeX_ = 0, placeY_ = 0;
    uint32_t framesPresented_ = 0;
    uint32_t redMask_ = kRedMask565;
    TerrainRenderer terrain_;
    std::thread::id windowThread_ = std::this_thread::get_id();
    std::vector<uint32_t> pendingPixels_;  // a picture presented off the window thread
};
