// The base of the side bar's four pages (panel types 60 to 63): a panel that
// the panel manager keeps but never draws or offers input to on its own (it
// is created as a child), drawn and fed only by the side bar. It draws the
// page background (a frame of the side-bar art) and the row of four tab
// icons, keeps the page's tab rectangle, and owns the page's controls. The
// pages share its helpers for their icon buttons, labels and texts.
//
// Threads: drawing and input on the window thread inside the panel manager;
// Refresh on the game thread after every tick and on the window thread on
// input. Every refresh writes the controls under the panel manager's lock
// (taken after WorldLock), so that no draw shows a half-written page.
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Gamestate;
class Tribe;

// The side-bar art: frame 0 the side bar, frames 4 to 7 the page backgrounds.
constexpr int32_t kSideBarArt = 286;
constexpr int32_t kPageButtonArt = 303;   // button backgrounds; frame 3 measures the grid
constexpr int32_t kTabIconArt = 304;
constexpr int32_t kBuildingIconArt = 307;
constexpr int32_t kBarArt = 292;
// Label text styles.
constexpr int32_t kStylePlain = 0;
constexpr int32_t kStyleWarning = 0x80;
constexpr int32_t kStyleEmphasis = 0x100;
// Label flags the pages use.
constexpr uint32_t kLabelCentredLine = 0x14;
constexpr uint32_t kLabelLeftLine = 0x11;
// The longest text a page line shows.
constexpr size_t kLineLength = 49;

class SideBarPage : public UiPanel {
public:
    SideBarPage() = default;
    ~SideBarPage() override;

    // Creates the page as a child panel of style 0x400 (never brought to the
    // front) at the rectangle's top-left corner, or at (5, 160) without one.
    bool Create(int16_t type, const UiRect* rect, const char* text);

    // Background and tab icons: only while active, needing a redraw and with a
    // game controller. The needs-redraw flag is cleared unless the page is a
    // child drawn without force.
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t controlsOff) override;
    // Tab clicks are the side bar's: the page keeps the panel's default of
    // taking no click.
    // The panel's flag and every control's redraw flag.
    void SetNeedsRedraw(uint8_t value) override;
    // Whether the page is active; derived pages then update their controls.
    bool Refresh() override;

    // Makes the page active or not, marks it for redraw and refreshes it;
    // returns the refresh's result.
    virtual bool SetActive(bool flag);
    // True for (-999, -999) (is the page offered at all?) and for a point in
    // the tab rectangle (inclusive); derived pages add their availability.
    virtual bool HitTab(int32_t x, int32_t y);
    // Moves the page (its size is frame 4 of the side-bar art), its tab and
    // every control.
    virtual void SetPosition(int32_t x, int32_t y);

    bool IsActive() const { return active != 0; }

    uint16_t artId = 0;
    uint8_t active = 0;
    int32_t tabLeft = 0, tabTop = 0, tabRight = 0, tabBottom = 0;
    int16_t pageIndex = 0;

protected:
    // Draws the background and tabs and then, unless controlsOff, every
    // control in creation order (buttons with the pointer and button state),
    // then clears the redraw flags. Nothing while a child undrawn without
    // force or inactive.
    void DrawPageWithControls(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
                              uint8_t controlsOff);
    // A label of the page (relative rectangle) with the placeholder text;
    // null when it cannot be made.
    TextLabel* AddLabel(const UiRect& rect, uint32_t flags);
    // An icon button (kind 3, flags 4) with a background of art 303 in a
    // frame drawn once with LocalRandom(3, 5), used as normal and highlight
    // frame (and, with greyedToo, its greyed frame r + 2).
    IconButton* AddButton(const UiRect& rect, bool greyedToo = false);
    // Takes over a control made elsewhere (the bar, the pictures).
    template <class T> T* Adopt(std::unique_ptr<T> control)
    {
        T* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

    // The grid steps measured from frame 3 of art 303.
    static int32_t ButtonStepX();
    static int32_t ButtonStepY();
    int32_t Width() const { return right - left; }

    // The view and world the refresh reads; null when there is none.
    static Gamestate* Game();
    static Tribe* LocalTribe();
    // Whether a modal panel is open.
    static bool ModalOpen();

    // Keeps the drawn look of a control and marks the page for redraw when
    // a value changes.
    void MarkIfChanged(uint8_t& stored, uint8_t value);

private:
    std::vector<std::unique_ptr<UiControl>> controls_;
};

// Holds the panel manager's lock (when a manager exists) for one refresh:
// the window thread draws the page under it. Take WorldLock first.
class PageRefreshLock {
public:
    PageRefreshLock();
    ~PageRefreshLock();
    PageRefreshLock(const PageRefreshLock&) = delete;
    PageRefreshLock& operator=(const PageRefreshLock&) = delete;

private:
    class PanelManager* panels_;
};

// The icon of a page button from art and frame f: the normal icon frame is
// f + 1, the pressed or selected one f (f + 2 when f is negative).
void SetPageIcon(IconButton& button, int32_t art, int32_t frame);
// Enabled (not greyed) and shown.
inline bool IsUsable(const UiControl& control)
{
    return !control.greyed && !control.hidden;
}
// printf into a text of at most `bound` characters.
std::string FormatBounded(size_t bound, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A text of the text table used as a format with one number: the first %i,
// %d or %u becomes the number and "%%" a percent sign; any other conversion
// stays as written, so a text can never read arguments that are not there.
// Cut at `bound` characters.
std::string FormatTextWithNumber(const char* pattern, int64_t value, size_t bound = kLineLength);
// The local player's race as the pages read it: 1, 3, or 2 for any other.
int32_t PageRace(const Tribe* tribe);
