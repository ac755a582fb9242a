/*
 * Keeps the open panels in a slot array under a recursive manager lock, and opens, closes, draws
 * and routes input through that array. OpenPanel takes a type's rules and class from the factory
 * and gives the finished panel a slot; closing ends in DestroyPanelAt, which undoes the modal
 * count, the capture and the fixed reference before deletion. DrawAll marks panels as drawn, and
 * TakesEvents admits only those. Route and OnKey bracket their offers with BeginDispatch and
 * EndDispatch, so a panel closed inside its own handler outlives it. The display lock is taken
 * here only while the manager lock is held.
 */
#include "ui/toolkit/panel_manager.h"

#include "core/lock_guard.h"
#include "core/log.h"
#include "ui/screens/loading_screen.h"
#include "ui/toolkit/panel_services.h"
#include "world/sound_id.h"

#include <initializer_list>
#include <utility>

namespace {
PanelManager* g_panelManager = nullptr;

using ManagerLock = LockGuard<RankedMutex>;

// The display lock, taken after the manager lock.
struct DisplayLockGuard : RankedLockGuard {
    DisplayLockGuard() : RankedLockGuard(LockRank::Display, GetPanelServices().DisplayLock()) {}
};

// Pointer drawn for panels behind a modal panel: no hover, no press.
constexpr int32_t kNoPointer = -100;
}  // namespace

PanelManager::PanelManager()
{
    RegisterPanelClasses(factory_);
    g_panelManager = this;
}

PanelManager::~PanelManager()
{
    {
        ManagerLock lock(lock_);
        for (int slot = 0; slot < kSlots; ++slot)
            if (slots_[size_t(slot)]) DestroyPanel(slots_[size_t(slot)]);
        modalCount_ = 0;
        captured_ = nullptr;
    }
    // Cleared only after the panels are gone, so Get() still answers while they are being deleted.
    // The test keeps a manager constructed later from being forgotten when an earlier one ends.
    if (g_panelManager == this) g_panelManager = nullptr;
}

PanelManager* PanelManager::Get()
{
    return g_panelManager;
}

// Returns the address of the member rather than its value, so that OpenPanel can store through it
// and DestroyPanelAt can compare and clear it. Null means the type has no fixed reference.
UiPanel** PanelManager::FixedReference(FixedPanel which)
{
    switch (which) {
    case FixedPanel::SideBar: return &sideBar_;
    case FixedPanel::Resources: return &resourcePanel_;
    case FixedPanel::MessageLog: return &messageLog_;
    case FixedPanel::TribeList: return &tribeList_;
    case FixedPanel::None: break;
    }
    return nullptr;
}

UiPanel* PanelManager::OpenPanel(int16_t type, const UiRect* rect, const char* text, int32_t style, uint8_t extra)
{
    ManagerLock lock(lock_);
    const PanelTypeRules& rules = GetPanelTypeRules(type);
    // A type outside 0..63 also leaves here, which keeps the bitset below from being indexed out
    // of range.
    if (!rules.className) return nullptr;
    const PanelClass* panelClass = factory_.Find(type);
    if (!panelClass) {
        if (!reportedMissing_.test(size_t(type))) {
            reportedMissing_.set(size_t(type));
            DebugPrintf("Panel type %d (%s) has no class.\n", int(type), rules.className);
        }
        return nullptr;
    }
    PanelServices& services = GetPanelServices();
    // The refusal comes before anything is closed, so a refused opening leaves the open panels and
    // the input block as they were.
    if (rules.refusedInGame && services.GameExists()) return nullptr;
    // Closing first frees the slots and references the old panels held before the new one asks for
    // its own. They stay closed even if the new panel then fails to build.
    for (int16_t closed : rules.closedFirst)
        if (closed >= 0) ClosePanelsOfType(closed);

    UiPanel* panel = panelClass->construct();
    // During its create call the panel is in no slot, so FindPanel, drawing and event routing
    // cannot reach it half built.
    if (panel && !panelClass->create(*panel, PanelOpenArgs{type, rect, text, style, extra})) {
        DestroyLoose(panel);
        panel = nullptr;
    }
    int freeSlot = -1;
    if (panel) {
        // Empty slots hold null, so looking up null gives the lowest free one. It is looked up
        // after the create call because a panel opened from within that call takes a slot too.
        freeSlot = SlotOf(nullptr);
        if (freeSlot < 0) {
            // Not kept, so neither counted nor left holding a pause level.
            DebugPrintf("No free panel slot: panel type %d is not opened.\n", int(type));
            DestroyLoose(panel);
            panel = nullptr;
        }
    }

    // This line and the two after it also run when the panel could not be built: the reference
    // then becomes null, while the input block and the sound follow as for a success.
    if (UiPanel** reference = FixedReference(rules.fixed)) *reference = panel;
    if (rules.refusedInGame) inputBlocked = 1;
    if (rules.playsSound && services.SoundAndMapExist()) services.PlaySound(ToUnderlying(SoundId::BuildFinish), 0, 0);

    if (panel) {
        // Counted only once the panel is certain of its slot, to match the decrement in
        // DestroyPanelAt. DestroyLoose therefore has no count to undo.
        if (panel->modal) ++modalCount_;
        slots_[size_t(freeSlot)] = panel;
        // The view chooses the pointer only as the pointer moves: a box that
        // opens under a still pointer (the won screen after a ritual's cast)
        // would otherwise show the view's aim over it.
        if (panel->modal) services.ShowBoxPointer();
    }
    return panel;
}

// The caller must already hold the manager lock, as OpenPanel does, because the display lock comes
// second in the order.
void PanelManager::DestroyLoose(UiPanel* panel)
{
    DisplayLockGuard display;
    panel->beingDestroyed = 1;
    delete panel;
}

void PanelManager::DestroyPanel(UiPanel* panel)
{
    // Without this test SlotOf would answer null with an empty slot.
    if (!panel) return;
    ManagerLock lock(lock_);
    DisplayLockGuard display;
    // SlotOf compares addresses and never reads the panel, so a panel that has already left its
    // slot is simply not found. The routers rely on this when a handler closes its own panel and
    // then also returns kClosePanel.
    const int slot = SlotOf(panel);
    if (slot >= 0) DestroyPanelAt(slot);
}

void PanelManager::DestroyPanelAt(int slot)
{
    if (slot < 0 || slot >= kSlots) return;
    ManagerLock lock(lock_);
    DisplayLockGuard display;
    UiPanel* panel = slots_[size_t(slot)];
    if (!panel) return;
    if (panel->modal) {
        // The separate load and store do not lose an update, since the count is written only under
        // the manager lock. It stops at 0: a count of 1 becomes 0, and 0 stays 0.
        int32_t count = modalCount_.load() - 1;
        modalCount_ = count < 0 ? 0 : count;
    }
    if (panel == captured_) captured_ = nullptr;
    // Only a reference that names this panel is cleared: a newer panel of the
    // same type keeps its reference.
    if (UiPanel** reference = FixedReference(GetPanelTypeRules(panel->panelType).fixed))
        if (*reference == panel) *reference = nullptr;
    // The slot is emptied before deletion, so code reached from the panel's destructor or from the
    // refresh below no longer finds it.
    slots_[size_t(slot)] = nullptr;
    panel->beingDestroyed = 1;
    // Only the panel whose handler is running now is put off; another panel closed by that handler
    // is deleted at once. The early return also skips the refresh, which EndDispatch makes up for.
    if (dispatchDepth_ > 0 && panel == handling_) {
        closedDuringDispatch_.push_back(panel);
        return;
    }
    delete panel;

    if (GetPanelServices().SpritesExist()) RefreshFixedPanels();
}

void PanelManager::BeginDispatch()
{
    ++dispatchDepth_;
}

// Records which panel is being handled for the length of the call. The previous value is restored
// because a handler may cause another event to be routed, and the outer panel must then count as
// handled again.
template <typename Call>
int32_t PanelManager::Offer(UiPanel* panel, Call call)
{
    UiPanel* outer = handling_;
    handling_ = panel;
    const int32_t result = call(panel);
    handling_ = outer;
    return result;
}

void PanelManager::EndDispatch()
{
    // A nested dispatch takes the depth from 2 to 1 and returns here; only the step to 0 deletes
    // the waiting panels. Each BeginDispatch needs exactly one EndDispatch, with the manager lock
    // held throughout.
    if (--dispatchDepth_ > 0 || closedDuringDispatch_.empty()) return;
    std::vector<UiPanel*> closed;
    // Moved to a local list so that the loop does not walk the member while a panel's destructor
    // might cause it to change.
    closed.swap(closedDuringDispatch_);
    {
        DisplayLockGuard display;
        for (UiPanel* panel : closed) delete panel;
    }
    if (GetPanelServices().SpritesExist()) RefreshFixedPanels();
}

void PanelManager::RefreshFixedPanels()
{
    ManagerLock lock(lock_);
    // The four pointers are copied before the first Refresh runs, so a Refresh must not close
    // another of the fixed panels.
    for (UiPanel* fixed : {sideBar_, resourcePanel_, messageLog_, tribeList_})
        if (fixed) fixed->Refresh();
}

void PanelManager::ClosePanelsOfType(int16_t type)
{
    ManagerLock lock(lock_);
    // Closing empties a slot without shifting the others, so the walk by index misses none and
    // closes every panel of the type, not just the first.
    for (int slot = 0; slot < kSlots; ++slot) {
        UiPanel* panel = slots_[size_t(slot)];
        if (panel && panel->panelType == type) DestroyPanelAt(slot);
    }
}

void PanelManager::CloseModalPanels()
{
    ManagerLock lock(lock_);
    for (int slot = 0; slot < kSlots; ++slot) {
        UiPanel* panel = slots_[size_t(slot)];
        if (panel && panel->modal && !panel->beingDestroyed) DestroyPanelAt(slot);
    }
}

void PanelManager::CloseAllExcept(int16_t type)
{
    // Under the lock for the whole run, so that no reordering on the window
    // thread makes it close the kept panel or skip one.
    ManagerLock lock(lock_);
    inputBlocked = 0;
    // When the side bar is itself the type to keep, this step is left out and the loop below
    // spares it as well.
    if (type != PANEL_SIDE_BAR) ClosePanelsOfType(PANEL_SIDE_BAR);
    for (int slot = 0; slot < kSlots; ++slot) {
        UiPanel* panel = slots_[size_t(slot)];
        if (panel && panel->panelType != type) DestroyPanelAt(slot);
    }
}

UiPanel* PanelManager::FindPanel(int16_t type)
{
    ManagerLock lock(lock_);
    for (UiPanel* panel : slots_)
        if (panel && panel->panelType == type) return panel;
    return nullptr;
}

void PanelManager::DrawAll(DisplaySurface* surface)
{
    ManagerLock lock(lock_);
    PanelServices& services = GetPanelServices();
    if (!services.SpritesExist()) return;
    DisplayLockGuard display;
    int32_t x = 0, y = 0;
    services.PointerPosition(x, y);
    const uint8_t held = buttonHeld_;

    // The panels that are not modal, the floating ones last, over the rest.
    for (const bool floating : {false, true})
        for (int slot = 0; slot < kSlots; ++slot) {
            UiPanel* panel = slots_[size_t(slot)];
            if (!panel || panel->modal || panel->beingDestroyed || (panel->floating != 0) != floating) continue;
            // With a modal panel open, the panels behind it are still drawn, but with a pointer
            // off the screen and no button held.
            if (modalCount_ == 0) panel->Draw(x, y, held, surface, 0, 0);
            else panel->Draw(kNoPointer, kNoPointer, 0, surface, 0, 0);
            // The time is stamped on the first draw only, and must be set before drawn is, since
            // UpdateSight reads it as soon as drawn is set.
            if (floating && !panel->drawn) panel->shownAtMs = services.NowMs();
            panel->drawn = 1;
        }
    for (int slot = 0; slot < kSlots; ++slot) {
        UiPanel* panel = slots_[size_t(slot)];
        if (!panel || !panel->modal || panel->beingDestroyed) continue;
        // These two wait for the last step, which puts them over the other modal panels.
        if (panel->panelType == PANEL_POPUP_MENU || panel->panelType == PANEL_COMMANDS) continue;
        panel->Draw(x, y, held, surface, 0, 0);
        panel->drawn = 1;
    }
    // One panel at most is drawn here: while a pop-up menu is open, the command panel is not
    // looked for.
    UiPanel* top = FindPanel(PANEL_POPUP_MENU);
    if (!top) top = FindPanel(PANEL_COMMANDS);
    if (top && !top->beingDestroyed) {
        top->Draw(x, y, held, surface, 0, 0);
        top->drawn = 1;
    }
}

void PanelManager::PresentPanel(int16_t type)
{
    ManagerLock lock(lock_);
    UiPanel* panel = FindPanel(type);
    if (!panel) return;
    int32_t x = 0, y = 0;
    PanelServices& services = GetPanelServices();
    services.PointerPosition(x, y);
    services.PresentSurface(*panel, x, y);
}

bool PanelManager::PointInPanel(const UiPanel* panel, int32_t x, int32_t y)
{
    // With left 10 and right 20, x values 10 to 20 are inside, which makes 11 columns.
    return panel && panel->left <= x && x <= panel->right && panel->top <= y && y <= panel->bottom;
}

UiPanel* PanelManager::PanelAtPoint(int32_t x, int32_t y)
{
    ManagerLock lock(lock_);
    UiPanel* panel = PanelUnderPoint(x, y);
    // BringToFront may decline, for a floating panel for instance; the panel is returned all the
    // same.
    if (panel) BringToFront(panel);
    return panel;
}

// Does not ask whether a panel has been drawn, unlike TakesEvents. A panel just opened can
// therefore be the one hit, and block the world view, before it is offered any event.
UiPanel* PanelManager::PanelUnderPoint(int32_t x, int32_t y)
{
    ManagerLock lock(lock_);
    UiPanel* found = nullptr;
    UiPanel* floating = nullptr;
    UiPanel* commands = nullptr;
    for (UiPanel* panel : slots_) {
        if (!panel || panel->childFlag || panel->beingDestroyed) continue;
        if (modalCount_ > 0 && !panel->modal) continue;
        if (!PointInPanel(panel, x, y)) continue;
        if (panel->floating) {
            // A floating panel not yet in sight is passed over entirely, so the point falls
            // through to whatever lies beneath it.
            if (panel->inSight && !floating) floating = panel;
            continue;
        }
        if (!found) found = panel;
        if (!commands && panel->panelType == PANEL_COMMANDS) commands = panel;
    }
    // What is drawn over the rest takes the point: a floating box over the
    // panels beneath it, the command panel over the box.
    if (floating) return commands ? commands : floating;
    return found;
}

// Passing null finds the lowest empty slot; -1 means no slot matches.
int PanelManager::SlotOf(const UiPanel* panel) const
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (slots_[size_t(slot)] == panel) return slot;
    return -1;
}

void PanelManager::BringToFront(UiPanel* panel)
{
    ManagerLock lock(lock_);
    if (!panel || (panel->style & kStyleNeverFront) || panel->floating) return;
    // The exchange below empties the panel's old slot, so a panel in no slot must be turned away
    // first.
    if (SlotOf(panel) < 0) return;
    UiPanel* front = slots_[0];
    if (front && (front->style & kStyleKeepFront)) return;
    if (front == panel) return;
    if (modalCount_ > 0 && !panel->modal) return;

    bool removed = false;
    bool placed = front == nullptr;
    // One pass empties the panel's slot and puts the old front panel in the first empty slot met.
    // With A, B, empty, P and P to be raised, A goes to slot 2, slot 3 is emptied and the result
    // is P, B, A, empty. With no gap, A lands in the slot P has just left, so a full array works
    // too.
    for (UiPanel*& slot : slots_) {
        if (slot == panel) {
            slot = nullptr;
            removed = true;
        }
        if (!placed && !slot) {
            slot = front;
            placed = true;
        }
        if (removed && placed) break;
    }
    slots_[0] = panel;
    captured_ = panel;
}

UiPanel* PanelManager::GetFrontPanel()
{
    ManagerLock lock(lock_);
    return slots_[0];
}

bool PanelManager::TakesEvents(const UiPanel* panel) const
{
    return panel && !panel->childFlag && panel->drawn && !panel->beingDestroyed &&
           (modalCount_ == 0 || panel->modal);
}

void PanelManager::UpdateSight()
{
    ManagerLock lock(lock_);
    const uint32_t now = GetPanelServices().NowMs();
    // A floating panel first drawn at 5000 ms comes into sight at the first call from 5400 ms on.
    // Nothing here takes it out of sight again.
    for (UiPanel* panel : slots_)
        if (panel && panel->floating && !panel->inSight && panel->drawn && now - panel->shownAtMs >= kSightMs)
            panel->inSight = 1;
}

bool PanelManager::Route(Event event, int32_t x, int32_t y)
{
    ManagerLock lock(lock_);
    // A right press while the left button is held is within a click.
    if (event == Event::LButtonDown || event == Event::LButtonDblClk ||
        (event == Event::RButtonDown && !buttonHeld_))
        UpdateSight();
    if (event == Event::LButtonDown) buttonHeld_ = 1;
    if (event == Event::LButtonUp) buttonHeld_ = 0;
    // Found before any handler runs. From here on hit is only compared and tested for null, never
    // read through, because a handler may delete that panel.
    UiPanel* hit = PanelAtPoint(x, y);
    // Set even where BringToFront declined, and set to null by an event outside all panels, which
    // releases the keys to the others.
    captured_ = hit;
    // A click that began on a panel ends with the panels, wherever the
    // release falls and whatever became of that panel meanwhile.
    bool pressedOnPanel = false;
    if (event == Event::LButtonDown || event == Event::LButtonDblClk) leftPressOnPanel_ = hit != nullptr;
    // The exchange reads the mark and clears it in one step, so one press accounts for one release
    // only.
    if (event == Event::LButtonUp) pressedOnPanel = std::exchange(leftPressOnPanel_, false);
    BeginDispatch();
    for (int slot = 0; slot < kSlots; ++slot) {
        UiPanel* panel = slots_[size_t(slot)];
        // The slots are read live, so a panel opened by a handler may be met later in this loop;
        // not having been drawn, it is passed over.
        if (!TakesEvents(panel)) continue;
        // Every panel that takes events is offered this one, not just the one hit; the flag is 1
        // for those not under the point.
        const uint8_t outside = panel == hit ? 0 : 1;
        int32_t result = kNotHandled;
        result = Offer(panel, [&](UiPanel* p) {
            switch (event) {
            case Event::LButtonDown: p->OnLButtonDown(x, y, outside); break;
            case Event::LButtonDblClk: p->OnLButtonDblClk(x, y, outside); break;
            case Event::RButtonDown: p->OnRButtonDown(x, y, outside); break;
            case Event::LButtonUp: return p->OnLButtonUp(x, y, outside);
            case Event::RButtonUp: {
                const int32_t r = p->OnRButtonUp(x, y, outside);
                // The panel can still be written to here even if its handler closed it, because
                // its deletion waits for EndDispatch.
                p->releaseSeen = 1;
                return r;
            }
            case Event::MButtonUp: return p->OnMButtonUp(x, y, outside);
            }
            return kNotHandled;
        });
        // Presses give kNotHandled, so only releases can close a panel through their result.
        // kClosePanelAndStop counts for the left release alone and keeps the remaining panels from
        // being offered it.
        if (result == kClosePanel) {
            DestroyPanel(panel);
        } else if (result == kClosePanelAndStop && event == Event::LButtonUp) {
            DestroyPanel(panel);
            break;
        }
    }
    if (event == Event::LButtonUp) {
        // Marks panels that have not been drawn as well, so a panel opened by this very release
        // counts it as seen.
        for (UiPanel* panel : slots_)
            if (panel && !panel->childFlag && (modalCount_ == 0 || panel->modal)) panel->releaseSeen = 1;
        // Done after the loop, so that the command panel can act on the release that closes it.
        ClosePanelsOfType(PANEL_COMMANDS);
    }
    EndDispatch();
    return hit != nullptr || pressedOnPanel;
}

bool PanelManager::OnLButtonDown(int32_t x, int32_t y)
{
    return Route(Event::LButtonDown, x, y);
}

bool PanelManager::OnLButtonUp(int32_t x, int32_t y)
{
    return Route(Event::LButtonUp, x, y);
}

bool PanelManager::OnLButtonDblClk(int32_t x, int32_t y)
{
    return Route(Event::LButtonDblClk, x, y);
}

bool PanelManager::OnRButtonDown(int32_t x, int32_t y)
{
    return Route(Event::RButtonDown, x, y);
}

bool PanelManager::OnRButtonUp(int32_t x, int32_t y)
{
    // A right release closes the command panel before anything sees it.
    ClosePanelsOfType(PANEL_COMMANDS);
    return Route(Event::RButtonUp, x, y);
}

bool PanelManager::OnMButtonUp(int32_t x, int32_t y)
{
    return Route(Event::MButtonUp, x, y);
}

bool PanelManager::OnKey(int32_t x, int32_t y, int32_t key)
{
    ManagerLock lock(lock_);
    BeginDispatch();
    if (captured_ && modalCount_ == 0) {
        UiPanel* panel = captured_;
        // The last panel clicked gets every key, but only one that is typing
        // keeps it: a click on the side bar must not leave the arrows dead
        // for the view until the next click in it.
        const bool typing = panel->TakesTyping();
        // Whether the panel is typing was asked before this call, because the key may end the
        // typing or close the panel; that last key still counts as used up.
        const int32_t result = Offer(panel, [&](UiPanel* p) { return p->OnKey(key, x, y, 1); });
        if (result == kClosePanel) DestroyPanel(panel);
        EndDispatch();
        return typing;
    }
    // No captured panel, or a modal one open: every panel that takes events gets the key, and the
    // caller is always told it may use the key too.
    for (int slot = 0; slot < kSlots; ++slot) {
        UiPanel* panel = slots_[size_t(slot)];
        if (!TakesEvents(panel)) continue;
        const int32_t result = Offer(panel, [&](UiPanel* p) { return p->OnKey(key, x, y, 1); });
        if (result == kClosePanel) DestroyPanel(panel);
    }
    EndDispatch();
    return false;
}

void PanelManager::SetLoadingProgress(float fraction)
{
    {
        ManagerLock lock(lock_);
        // The cast gives null both when no such panel is open and when it is of another class;
        // either way no presentation is requested.
        auto* screen = dynamic_cast<LoadingScreen*>(FindPanel(PANEL_LOADING));
        if (!screen) return;
        screen->SetProgress(fraction);
    }
    // Presented by the window thread, which takes the manager lock itself:
    // nothing here waits for it while holding a lock.
    PanelServices& services = GetPanelServices();
    if (services.DisplayExists()) services.RequestPresent(PANEL_LOADING);
}

void PanelManager::RedrawMessageLog()
{
    ManagerLock lock(lock_);
    if (messageLog_) messageLog_->SetNeedsRedraw(1);
}

void PanelManager::RedrawTribeList()
{
    ManagerLock lock(lock_);
    if (tribeList_) tribeList_->SetNeedsRedraw(1);
}

void PanelManager::RedrawFixedPanels(bool withMinimap)
{
    ManagerLock lock(lock_);
    if (sideBar_) {
        sideBar_->SetNeedsRedraw(1);
        // The minimap is reached only through the side bar, so with no side bar open it is not
        // asked to redraw.
        if (UiPanel* minimap = withMinimap ? sideBar_->RedrawChild() : nullptr) minimap->SetNeedsRedraw(1);
    }
    for (UiPanel* panel : {resourcePanel_, messageLog_, tribeList_})
        if (panel) panel->SetNeedsRedraw(1);
}

void PanelManager::RedrawOpenPanels()
{
    ManagerLock lock(lock_);
    for (UiPanel* panel : slots_)
        if (panel && !panel->beingDestroyed) panel->SetNeedsRedraw(1);
}

UiPanel* PanelManager::GetSideBar()
{
    ManagerLock lock(lock_);
    return sideBar_;
}

UiPanel* PanelManager::GetResourcePanel()
{
    ManagerLock lock(lock_);
    return resourcePanel_;
}

UiPanel* PanelManager::GetMessageLog()
{
    ManagerLock lock(lock_);
    return messageLog_;
}

UiPanel* PanelManager::GetTribeList()
{
    ManagerLock lock(lock_);
    return tribeList_;
}

UiPanel* PanelManager::GetCapturedPanel()
{
    ManagerLock lock(lock_);
    return captured_;
}

UiPanel* PanelManager::PanelInSlot(int slot)
{
    if (slot < 0 || slot >= kSlots) return nullptr;
    ManagerLock lock(lock_);
    return slots_[size_t(slot)];
}

void PanelManager::SetCapturedPanel(UiPanel* panel)
{
    ManagerLock lock(lock_);
    // A panel in no slot is ignored and the earlier capture stays. Together with the clearing in
    // DestroyPanelAt this keeps captured_ either null or a panel in a slot, which OnKey depends on
    // when it uses it unchecked.
    if (panel && SlotOf(panel) < 0) return;
    captured_ = panel;
}
