// The panel manager: the one owner of every open panel. It opens panels by
// type through the factory, keeps them in 50 slots (slot 0 is the front
// panel), closes them, draws them once per frame in three passes, finds the
// panel under a screen point, and routes every mouse button and key event to
// the panels before the world view may use it. It keeps the four fixed in-game
// panels (side bar, resource panel, message log, tribe list), the count of
// open modal panels, the captured panel that receives keys, whether the left
// button is held, and the input-block byte the main window reads.
//
// Both threads call in: the window thread draws and routes input, the game
// thread opens and closes panels and reports loading progress. Every
// operation takes the manager lock (a recursive lock, so panels may open,
// find and close panels from their handlers); the display lock is taken after
// it. Callers that may touch the world take WorldLock before calling.
#pragma once

#include "core/lock_order.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <vector>

class PanelManager {
public:
    static constexpr int kSlots = 50;

    // Empty slots and references; registers the panel classes that are built.
    PanelManager();
    // Destroys every open panel.
    ~PanelManager();
    PanelManager(const PanelManager&) = delete;
    PanelManager& operator=(const PanelManager&) = delete;

    static PanelManager* Get();

    RankedMutex& Lock() { return lock_; }
    PanelFactory& Factory() { return factory_; }

    // Opens a panel of `type` (the factory): null when the type has no class
    // (or none is registered for it, logged once), when it is refused while a
    // game exists, when its create call fails or when every slot is taken.
    // The new panel takes the lowest empty slot and receives no event before
    // it has been drawn once.
    UiPanel* OpenPanel(int16_t type, const UiRect* rect = nullptr, const char* text = nullptr, int32_t style = 0,
                       uint8_t extra = 0);
    // Destroys `panel` when it is in a slot; anything else does nothing.
    void DestroyPanel(UiPanel* panel);
    // Destroys the panel in `slot`; an empty slot or one out of range does nothing.
    void DestroyPanelAt(int slot);
    void ClosePanelsOfType(int16_t type);
    // Closes every modal panel (boxes, menus, choosers, screens over the
    // game): a box that must be seen then opens alone, neither drawn
    // beneath another nor sharing its clicks.
    void CloseModalPanels();
    // Clears the input block and closes every panel of another type, the
    // side bar first.
    void CloseAllExcept(int16_t type);
    // The open panel of `type` in the lowest slot, or null.
    UiPanel* FindPanel(int16_t type);

    // Draws every panel once (window thread, once per frame): the non-modal
    // panels, then the floating ones over them, then the modal ones, then the
    // pop-up menu or the command panel on top. `surface` is the locked back buffer, or null while the display
    // has none. Nothing without a sprite manager.
    void DrawAll(DisplaySurface* surface);
    // Draws the open panel of `type` alone and shows it at once (window
    // thread); nothing when none is open.
    void PresentPanel(int16_t type);

    // The first panel in slot order that takes events and contains the point,
    // brought to the front; null when none. A floating panel in sight wins
    // over the others beneath it, as it is drawn over them, but not over the
    // command panel drawn on top; one not in sight is never found.
    static constexpr uint32_t kSightMs = 400;
    UiPanel* PanelAtPoint(int32_t x, int32_t y);
    // The panel PanelAtPoint would find, left where it is in the slot order.
    UiPanel* PanelUnderPoint(int32_t x, int32_t y);
    // Moves `panel` to slot 0 and captures it, unless its style or the front
    // panel's style forbids it, a modal panel is open and it is not modal, it
    // is floating (it lies over the others wherever its slot is), or it is in
    // no slot.
    void BringToFront(UiPanel* panel);
    UiPanel* GetFrontPanel();
    // Whether the point lies in the panel, all four edges inclusive.
    static bool PointInPanel(const UiPanel* panel, int32_t x, int32_t y);

    // A floating panel drawn at least kSightMs ago is in sight from now on:
    // the player can have seen it and may aim at it. Called at every press
    // (by the routers) and at every pointer move with no button held (the
    // main window), never within a click: a click begun before a box came
    // into sight stays with what lay under the pointer, release and all.
    void UpdateSight();

    // The routers (window thread): each offers the event to every panel that
    // takes events and reports whether a panel was under the point (it may
    // already be gone); a left release also reports true when the left press
    // it ends was on a panel, so that a click begun on a panel never acts on
    // what lies beneath. A press (left, double or right) first updates what
    // is in sight.
    bool OnLButtonDown(int32_t x, int32_t y);
    bool OnLButtonUp(int32_t x, int32_t y);
    bool OnLButtonDblClk(int32_t x, int32_t y);
    bool OnRButtonDown(int32_t x, int32_t y);
    bool OnRButtonUp(int32_t x, int32_t y);
    bool OnMButtonUp(int32_t x, int32_t y);
    // Offers a key (a Windows virtual-key code): to the captured panel alone
    // when one is captured and no modal panel is open, else to every panel
    // that takes events. True when the captured panel took it as typing
    // (UiPanel::TakesTyping): the key is then used up; false lets the
    // caller's own keys act on it too.
    bool OnKey(int32_t x, int32_t y, int32_t key);

    // Updates the open loading screen and has it presented at once; nothing
    // when none is open. Never waits for the window thread.
    void SetLoadingProgress(float fraction);
    // Refreshes the open fixed panels under the manager lock (the game
    // thread's per-tick refresh), so none can be closed meanwhile.
    void RefreshFixedPanels();
    // Asks the message-log (tribe-list) panel to redraw when it is open.
    void RedrawMessageLog();
    void RedrawTribeList();
    // Asks the side bar (with its minimap when asked), the resource panel,
    // the message log and the tribe list to redraw, each when it is open.
    void RedrawFixedPanels(bool withMinimap);
    // Asks every open panel to redraw (a screen drawn from nothing).
    void RedrawOpenPanels();

    // The fixed in-game panels, or null. Read under the manager lock; a caller
    // that uses the panel afterwards holds the lock itself.
    UiPanel* GetSideBar();
    UiPanel* GetResourcePanel();
    UiPanel* GetMessageLog();
    UiPanel* GetTribeList();

    int32_t ModalCount() const { return modalCount_.load(); }
    UiPanel* GetCapturedPanel();
    // Makes `panel` (when in a slot) the captured panel that receives the
    // keys alone; null releases the capture.
    void SetCapturedPanel(UiPanel* panel);
    uint8_t ButtonHeld() const { return buttonHeld_.load(); }
    // The panel in `slot`, or null (for the tests and the console).
    UiPanel* PanelInSlot(int slot);

    // Set by every opening of a front-end or multiplayer screen, cleared by
    // CloseAllExcept and the start of a network game; while it or the modal
    // count is non-zero the main window leaves the world view alone.
    std::atomic<uint8_t> inputBlocked{0};

private:
    enum class Event { LButtonDown, LButtonUp, LButtonDblClk, RButtonDown, RButtonUp, MButtonUp };

    bool Route(Event event, int32_t x, int32_t y);
    // Marks the start and end of offering one event to the panels. A panel
    // closed while its own handler runs (a dialog that closes every panel)
    // leaves its slot at once but is deleted only when the outermost dispatch
    // ends, so that the handler never runs on a deleted panel and no new
    // panel can take its address while its -2 may still come.
    void BeginDispatch();
    void EndDispatch();
    // Offers one event to `panel` as the panel being handled.
    template <typename Call>
    int32_t Offer(UiPanel* panel, Call call);
    // Whether the panel is offered events now.
    bool TakesEvents(const UiPanel* panel) const;
    int SlotOf(const UiPanel* panel) const;
    // Destroys a panel that is in no slot (a failed create, no free slot).
    void DestroyLoose(UiPanel* panel);
    UiPanel** FixedReference(FixedPanel which);

    RankedMutex lock_{LockRank::Panels};
    PanelFactory factory_;
    std::array<UiPanel*, kSlots> slots_{};
    std::atomic<int32_t> modalCount_{0};
    UiPanel* captured_ = nullptr;
    UiPanel* sideBar_ = nullptr;
    UiPanel* resourcePanel_ = nullptr;
    UiPanel* messageLog_ = nullptr;
    UiPanel* tribeList_ = nullptr;
    std::atomic<uint8_t> buttonHeld_{0};
    // The left press now held was on a panel.
    bool leftPressOnPanel_ = false;
    std::bitset<kPanelTypeCount> reportedMissing_;
    int dispatchDepth_ = 0;
    UiPanel* handling_ = nullptr;
    std::vector<UiPanel*> closedDuringDispatch_;
};
