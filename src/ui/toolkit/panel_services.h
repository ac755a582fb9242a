// What the panel framework asks of its neighbours: the game state (does a game
// exist, mode requests), the sprite manager's existence, the display (its
// lock, dirty marks, border regions, presenting one panel), the sound played
// when certain panels open, and the main window's pointer and view resets.
// The base class forwards to the real subsystems and answers as if there were
// no main window; the shell installs a subclass that adds the main window, and
// tests install recording fakes.
#pragma once

#include <cstdint>
#include <mutex>

class UiPanel;

class PanelServices {
public:
    virtual ~PanelServices() = default;

    // ---- the world ----
    virtual bool GameExists();
    // Gamestate::SetMode when a game exists.
    virtual void SetGameMode(uint8_t mode, bool force);

    // ---- sprites and sound ----
    virtual bool SpritesExist();
    // Whether both a sound manager and a map exist.
    virtual bool SoundAndMapExist();
    virtual void PlaySound(int32_t id, int32_t pitchOffset, int32_t volumeOffset);

    // ---- the display ----
    virtual bool DisplayExists();
    // The display lock, or null without a display. Taken after the manager lock.
    virtual std::recursive_mutex* DisplayLock();
    // The world view's top-left corner on the screen.
    virtual void WorldViewOrigin(int32_t& left, int32_t& top);
    // Marks a rectangle given relative to the world view's top-left corner
    // (right and bottom exclusive) dirty in the overlay layer.
    virtual void MarkOverlayDirty(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Asks the next frame to copy all five border regions to the screen.
    virtual void RaiseBorderRefreshes();
    // Draws one panel onto the back buffer and shows it at once. Window
    // thread; the manager lock is held, the display takes its own.
    virtual void PresentSurface(UiPanel& panel, int32_t pointerX, int32_t pointerY);
    // Asks for the open panel of `type` to be presented at once
    // (PanelManager::PresentPanel on the window thread). Must not wait on
    // another thread: the caller may hold locks. The base presents at once on
    // the calling thread.
    virtual void RequestPresent(int16_t type);

    // ---- time ----
    // Milliseconds on the program's clock (compare by unsigned subtraction).
    virtual uint32_t NowMs();

    // ---- the main window ----
    // The last pointer position over the display window; (0, 0) without one.
    virtual void PointerPosition(int32_t& x, int32_t& y);
    virtual void StopScroll() {}
    virtual void ResetMouseState() {}
    // A box (a modal panel) has opened over whatever the view had the pointer
    // show (a ritual's aim, an order): the pointer takes the plain arrow every
    // box uses, without waiting for the pointer to move. Any thread; the
    // manager lock may be held.
    virtual void ShowBoxPointer();
};

// The services in use: the base ones unless the shell or a test set others.
PanelServices& GetPanelServices();
// Sets the services (null returns to the base ones). Set before the threads
// that use panels start.
void SetPanelServices(PanelServices* services);
