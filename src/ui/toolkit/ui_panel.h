// The base of every screen, panel and dialog: a rectangle of the 640 x 480
// screen with a panel type, an optional text, style bits, a modal byte and
// the bookkeeping the panel manager keeps on it, plus the operations through
// which the manager draws it and offers it mouse and key events. A plain
// UiPanel (type 3) draws nothing and takes no event. Panels are made, kept and
// destroyed only by the PanelManager.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class DisplaySurface;

// A screen rectangle; for panels every bound is inclusive.
struct UiRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// A rectangle edge of this value or less is open: filled from the art (a
// control) or from the text (text fitting).
constexpr int32_t kOpenEdge = -9000;

// Results of the event handlers. Any other value acts as kNotHandled.
constexpr int32_t kNotHandled = -1;
constexpr int32_t kClosePanel = -2;
// Close this panel and offer the event to no further panel (honoured only
// for a left-button release).
constexpr int32_t kClosePanelAndStop = -3;

// Style bits the manager acts on; the other bits belong to the subclasses.
constexpr int32_t kStyleNeverFront = 0x400;  // never brought to the front
constexpr int32_t kStyleKeepFront = 0x800;   // while in front, no other panel is brought there

class UiPanel {
public:
    // Rectangle (0, 0)-(100, 65), type 0, no text, needs redraw and release
    // seen set, not drawn.
    UiPanel();
    // Asks the game to play again (except for the side bar, the minimap and
    // the side-bar pages, and a floating panel, which asked for no pause),
    // lets the fixed panels redraw and marks the panel's surroundings dirty.
    // Runs under the manager and display locks.
    virtual ~UiPanel();
    UiPanel(const UiPanel&) = delete;
    UiPanel& operator=(const UiPanel&) = delete;

    // Registers the panel: child flag, rectangle (null keeps the current one),
    // style, type and text; marks the rectangle dirty in the overlay layer and
    // asks for the five border regions. Always true.
    bool Create(int16_t type, const UiRect* rect, const char* text, int32_t style, uint8_t child);
    // Replaces the panel's text with a copy of `text`; null leaves none.
    void SetText(const char* text);
    // The panel's text, or null without one.
    const char* Text() const { return text_ ? text_->c_str() : nullptr; }
    // Marks the panel modal (every caller passes 1) and asks for one pause
    // level (refused in a network game); stops any scroll or drag of the view.
    void SetModal(uint8_t value);
    uint8_t NeedsRedraw() const { return needsRedraw.load(std::memory_order_relaxed); }

    // ---- the operations the manager calls (window thread, manager lock held) ----
    // Draws the panel at the pointer (x, y) into `surface` (locked, or null
    // while the display has no back buffer). A child panel draws only when
    // `force` is set by its parent.
    virtual void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
                      uint8_t passOn);
    // Button handlers: `outside` is 0 for the panel under the pointer, 1 for
    // every other panel offered the event.
    virtual int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside);
    virtual int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside);
    virtual int32_t OnRButtonUp(int32_t x, int32_t y, uint8_t outside);
    virtual int32_t OnRButtonDown(int32_t x, int32_t y, uint8_t outside);
    virtual int32_t OnLButtonDblClk(int32_t x, int32_t y, uint8_t outside);
    virtual int32_t OnMButtonUp(int32_t x, int32_t y, uint8_t outside);
    // A key as a Windows virtual-key code, with the pointer position.
    virtual int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn);
    // True while the panel types the keys it is given (a text line of it has
    // the keyboard): a key it gets as the captured panel is then its alone.
    // False by default: a panel that types nothing leaves the keys it is
    // given to the game's own keys as well (the arrows scroll the view).
    virtual bool TakesTyping() const;
    // Called by panels on themselves only; the manager never routes moves.
    virtual void OnMouseMove(int32_t x, int32_t y);
    // Stores the needs-redraw byte; any thread (the game thread sets it
    // without a lock).
    virtual void SetNeedsRedraw(uint8_t value);
    // The fixed in-game panels (side bar, resource panel, message log, tribe
    // list) and the side-bar pages bring their values up to date; called by
    // the manager after every panel destruction. True when the panel took
    // the values; false by default (nothing to take).
    virtual bool Refresh();
    // A child this panel keeps that must redraw with it after another panel
    // closes (the side bar's minimap); none by default.
    virtual UiPanel* RedrawChild();

    int32_t left = 0, top = 0, right = 100, bottom = 65;
    int16_t panelType = 0;
    uint8_t childFlag = 0;
    int32_t style = 0;
    uint8_t modal = 0;
    std::atomic<uint8_t> needsRedraw{1};
    uint8_t releaseSeen = 1;
    uint8_t drawn = 0;
    uint8_t beingDestroyed = 0;
    // A box that opens by itself over the play (a timed hint), not modal:
    // it pauses nothing and keeps no click or key from the game beside
    // itself. It lies over the other panels that are not modal, and a click
    // is its own only when the player could have seen it before pressing.
    // Set by the panel before it is entered in a slot.
    uint8_t floating = 0;
    // For a floating panel, kept by the manager: when it was first drawn
    // (milliseconds), and whether it has been in sight long enough to be
    // aimed at; once set, that stays.
    uint32_t shownAtMs = 0;
    uint8_t inSight = 0;

protected:
    // Marks the rectangle grown by `margin` on every side dirty in the display's
    // overlay layer and asks for the border regions: the next frame shows it
    // whole, wherever the view changed or not.
    void MarkSurroundingsDirty(int32_t margin) const;

private:

    std::optional<std::string> text_;
};
