// The keyboard on the main window: a key press goes to the panels first and
// then steers the view while arrows are held; a key release runs the in-game
// hotkeys. Also the selection and view operations the hotkeys share with the
// mouse, the minimap, the message log and the saved-game loader: centring,
// clearing and choosing selections, numbered groups and view bookmarks.
// Window thread; every order goes out as a player command.
#include "objects/object_type_id.h"
#include "objects/order_code_id.h"
#include "ui/in_game/message_log_panel.h"
#include "ui/side_bar/side_bar.h"
#include "ui/side_bar/side_bar_page.h"
#include "app/main_window.h"

#include "app/click_orders.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "core/world_lock.h"
#include "map/hex_map.h"
#include "net/command_sender.h"
#include "net/game_messages.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "objects/job_id.h"
#include "platform/input.h"
#include "render/display_manager.h"
#include "ui/command_vocabulary.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"

namespace {

// Any maximum above 1 also changes the eligibility test in the selection methods from
// CanBeSelected to CanTakeOrders, so this value means a group pick as well as no practical limit.
constexpr int32_t kNoLimit = 32000;
constexpr int32_t kGroupCount = 10;
constexpr int32_t kMaxViewLevel = 1022;
// Stands in for the height where no cell exists; it must stay within 0 to kMaxViewLevel, or
// CentreViewOnHex refuses the jump.
constexpr int32_t kOffMapLevel = 30;

// Holds an object for the rest of a scope when it can be acquired.
class Held {
public:
    // Stores the pointer only if the acquire succeeded, so get() answers null for a null or
    // unobtainable object, and the destructor releases exactly what was taken. Callers must
    // therefore test get(), not the pointer they passed in.
    explicit Held(BaseObject* o) : object_(o && o->TryAcquire() ? o : nullptr) {}
    ~Held()
    {
        if (object_) object_->Release();
    }
    // A copy would release the same acquisition a second time.
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    BaseObject* get() const { return object_; }

private:
    BaseObject* object_;
};

bool KeyHeld(uint32_t key) { return platform::IsKeyDown(key); }

// An arrow as the key messages handled so far leave it: a tap is often let
// go before its press is handled, and its press still steers the view.
bool ArrowHeld(uint32_t key) { return platform::IsKeyDownAsHandled(key); }

// Separate bits, so that OnKeyUp can join the modifiers of the press and of the release with a
// plain OR.
constexpr uint8_t kModShift = 1, kModCtrl = 2, kModAlt = 4;

// Shift, Ctrl and Alt as they stood for a key message: as the message
// carries them, so that a Ctrl let go before this thread came to the key
// still counts for it; without them, as the window last saw the keyboard.
uint8_t ModifiersOf(int64_t keyParam)
{
    if (!(keyParam & platform::kKeyParamCarriesModifiers))
        return uint8_t((KeyHeld(platform::VK_SHIFT) ? kModShift : 0) | (KeyHeld(platform::VK_CONTROL) ? kModCtrl : 0) |
                       (KeyHeld(platform::VK_MENU) ? kModAlt : 0));
    return uint8_t(((keyParam & platform::kKeyParamShift) ? kModShift : 0) |
                   ((keyParam & platform::kKeyParamControl) ? kModCtrl : 0) |
                   ((keyParam & platform::kKeyParamAlt) ? kModAlt : 0));
}

// Calls f on every object of the object list that can be held, in list order.
template <class F> void ForEachObject(const Gamestate& state, F&& f)
{
    if (!state.objectList) return;
    for (BaseObject* o = state.objectList->Next(nullptr); o; o = state.objectList->Next(o)) {
        Held held(o);
        if (held.get()) f(o);
    }
}

bool OwnedLocally(BaseObject* o, const Gamestate& state) { return o->GetLastOwner() == state.localPlayer; }

// The job each job hotkey names: B build, T research, P breed, W pray,
// H hunt, G guard, R gather.
int32_t JobOfKey(uint32_t key)
{
    // None for other keys lets HandleHotkey's chain go on to its later tests. B, T, P, W, G and R
    // have no later test there, so without Ctrl or Alt they do nothing.
    switch (key) {
    case 'B': return ToUnderlying(JobId::Build);
    case 'T': return ToUnderlying(JobId::Research);
    case 'P': return ToUnderlying(JobId::Breed);
    case 'W': return ToUnderlying(JobId::Pray);
    case 'H': return ToUnderlying(JobId::Hunt);
    case 'G': return ToUnderlying(JobId::Guard);
    case 'R': return ToUnderlying(JobId::Gather);
    default: return ToUnderlying(JobId::None);
    }
}

} // namespace

void MainWindow::OnKeyDown(uint32_t key, int64_t lparam)
{
    // Kept before the panels see the key, so that the release finds these modifiers even when a
    // panel takes the press. The size test guards the index: a key code beyond the array is simply
    // not remembered.
    if (key < keyPressModifiers.size()) keyPressModifiers[key] = ModifiersOf(lparam);
    PanelManager* panels = PanelManager::Get();
    {
        // The world lock covers only the panels' turn at the key; the steering below runs after it
        // is released.
        std::lock_guard<WorldLockType> world(WorldLock);
        if (panels && panels->OnKey(pointerX, pointerY, int32_t(key))) return;
    }
    const Gamestate* state = GetGamestate();
    const HexMap* map = GetHexMap();
    if (!map || !state || state->GetMode() != kModeRunning || (panels && panels->ModalCount() != 0) ||
        terrainEditMode)
        return;
    // Each axis is -1, 0 or 1. Opposite arrows cancel: Right and Left held together give 1 - 1 =
    // 0.
    const int32_t dir[2] = {(ArrowHeld(platform::VK_RIGHT) ? 1 : 0) - (ArrowHeld(platform::VK_LEFT) ? 1 : 0),
                            (ArrowHeld(platform::VK_DOWN) ? 1 : 0) - (ArrowHeld(platform::VK_UP) ? 1 : 0)};
    const bool changed = dir[0] != scrollDirX || dir[1] != scrollDirY;
    // The press that turns keyScroll on hands its direction over even if it equals the current
    // one. After that only a changed direction is passed on, so the repeats of a held arrow do
    // nothing.
    if (!keyScroll) {
        if (scrollDirX != 0 || scrollDirY != 0 || dir[0] != 0 || dir[1] != 0) {
            keyScroll = 1;
            UpdateEdgeScroll(false, dir);
        }
    } else if (changed) {
        UpdateEdgeScroll(false, dir);
    }
}

void MainWindow::OnKeyUp(uint32_t key, int64_t keyParam)
{
    // A modifier held with the key's press counts as well as one held at its
    // release: typed fast, Ctrl is often up again before the letter.
    uint8_t modifiers = ModifiersOf(keyParam);
    // Reads and clears the remembered press in one step, before any of the returns below, so that
    // an old press can't lend its modifiers to a later release. For Ctrl+1 with Ctrl let go first,
    // the release gives 0, the press gave 2, and 0 | 2 still counts as Ctrl.
    if (key < keyPressModifiers.size()) modifiers |= std::exchange(keyPressModifiers[key], uint8_t(0));
    PanelManager* panels = PanelManager::Get();
    if (panels && panels->ModalCount() != 0) return;
    Gamestate* state = GetGamestate();
    // Outside a running or paused game any key release moves the front end on. A paused game
    // passes this test but stops at the next one, so it neither skips a step nor runs a hotkey.
    if (!state || (state->GetMode() != kModeRunning && state->GetMode() != kModePaused)) {
        SkipFrontEndStep();
        return;
    }
    if (!GetHexMap() || state->GetMode() != kModeRunning) return;
    // While the chat line is active it takes the typing: no hotkey acts.
    if (ChatLineActive()) return;
    const bool shift = (modifiers & kModShift) != 0, ctrl = (modifiers & kModCtrl) != 0,
               alt = (modifiers & kModAlt) != 0;
    // ChatLineActive has already let go of the panels' lock here. The hotkeys that need that lock
    // take it inside this one, so the order is the world first, then the panels.
    std::lock_guard<WorldLockType> world(WorldLock);
    HandleHotkey(key, shift, ctrl, alt);
}

// The first matching branch wins, so the order of the tests matters: the job keys are tested with
// Ctrl or Alt before the plain H further down. OnKeyUp calls this with the world lock held.
void MainWindow::HandleHotkey(uint32_t key, bool shift, bool ctrl, bool alt)
{
    Gamestate* state = GetGamestate();
    if (!state) return;
    if (key == platform::VK_TAB) {
        SelectSideBarPage(shift);
    } else if (key == platform::VK_PRIOR) {
        PreviousViewBookmark();
    } else if (key == platform::VK_NEXT) {
        NextViewBookmark();
    } else if (key == platform::VK_HOME) {
        // The codes for left, up, right and down are consecutive, so one range covers the four
        // arrows.
        CentreOnSelection();
    } else if (key >= platform::VK_LEFT && key <= platform::VK_DOWN) {
        EndKeyScroll();
    } else if (key >= '1' && key <= '9') {
        // Keys 1 to 9 become indexes 0 to 8, and the group methods add the 1 back for the number
        // they store on an object.
        if (ctrl)
            StoreSelectionGroup(int32_t(key) - '1');
        else
            RecallSelectionGroup(int32_t(key) - '1');
    } else if (key == 'A') {
        // Null makes ToggleAlliance work on the selected object.
        ToggleAlliance(nullptr);
    } else if (const int32_t job = JobOfKey(key); job != JobId::None && (ctrl || alt)) {
        // With both modifiers held Ctrl wins: the selection is given the job instead of being
        // replaced by those who have it.
        if (ctrl)
            SetJobOfSelection(job);
        else
            SelectOwnObjectsWithJob(job, kNoLimit);
    } else if (key == 'H') {
        // Reached only without Ctrl and Alt, since H is also a job key. A maximum of 1 takes the
        // first selectable campfire in the player's list, and the view follows it.
        SelectOwnObjectsOfType(ToUnderlying(ObjectTypeId::Campfire), 1, true, false);
    } else if (key == 'E') {
        SelectAllGroupSelectable();
    } else if (key == 'F') {
        if (CommandSender* sender = GetCommandSender()) sender->SendPlayerCommand(kPlayerFormationMode, state->localPlayer, 2);
    } else if (key == 'N') {
        SelectNextUnit();
        // Must come after the new choice, because it centres on whatever is selected at that
        // moment.
        CentreOnSelection();
    } else if (key == 'S') {
        if (!ctrl && !alt) SendSelectionAction(ToUnderlying(OrderCodeId::Stop));
    } else if (key == 'X') {
        SendSelectionAction(ToUnderlying(OrderCodeId::KeyXAction));
    } else if (key == platform::VK_OEM_COMMA) {
        SendSelectionAction(ToUnderlying(OrderCodeId::KeyCommaAction));
    } else if (key == platform::VK_OEM_PERIOD) {
        SendSelectionAction(ToUnderlying(OrderCodeId::KeyPeriodAction));
    } else if (key >= platform::VK_F1 && key < platform::VK_F1 + kBookmarkCount) {
        // F1 gives index 0. Without a modifier F1 to F4 address players 1 to 4, hence the 1 added
        // to the index below, and the later function keys do nothing.
        const int32_t index = int32_t(key - platform::VK_F1);
        if (ctrl)
            StoreViewBookmark(index);
        else if (alt)
            GoToViewBookmark(index);
        else if (key < platform::VK_F1 + 4)
            OpenChatLineTo(int32_t(key - platform::VK_F1) + 1);
    }
}

bool MainWindow::CentreViewOnHexAt(int32_t column, int32_t row)
{
    const HexMap* map = GetHexMap();
    const HexCell* cell = map ? map->GetCell(column, row) : nullptr;
    return CentreViewOnHex(column, row, cell ? cell->Height() : kOffMapLevel);
}

bool MainWindow::CentreViewOnHex(int32_t column, int32_t row, int32_t level)
{
    const HexMap* map = GetHexMap();
    // The jump is given as the view's top left hex, 11 columns and 20 rows before the wanted one
    // and never below 0. Hex (40, 50) gives (29, 30), while (5, 50) gives (0, 30).
    const int32_t col0 = std::max(column - 11, 0), row0 = std::max(row - 20, 0);
    // A refused jump returns before anything is stored, so an earlier pending jump and a running
    // scroll stay as they were.
    if (!map || col0 >= map->width || row0 >= map->height || level < 0 || level > kMaxViewLevel) return false;
    // The jump is only recorded here, with jumpPending as its mark, and the current scroll is
    // stopped.
    jumpTarget = ViewHex{col0, row0, level};
    jumpPending = 1;
    StopScroll();
    return true;
}

void MainWindow::CentreOnSelection()
{
    const Gamestate* state = GetGamestate();
    if (!state) return;
    Held primary(GetSelectedObject());
    BaseObject* target = primary.get();
    // With several objects selected there may be no single selected object; the first selected one
    // in list order then stands for the group.
    if (!target && GetEffectiveSelectionCount() > 1 && state->objectList) {
        for (BaseObject* o = state->objectList->Next(nullptr); o && !target; o = state->objectList->Next(o))
            if (o->IsSelected()) target = o;
    }
    if (target) CentreViewOnHex(target->HexPosition.col, target->HexPosition.row, target->HexPosition.level);
}

void MainWindow::ClearSelection()
{
    if (const Gamestate* state = GetGamestate())
        ForEachObject(*state, [](BaseObject* o) {
            if (o->IsSelected()) o->SetSelected(false, true);
        });
    // Runs once after the objects' own flags are cleared, and also when there is no game state, so
    // the window's count ends at 0 either way.
    SetSelectionCount(0, nullptr, false);
}

void MainWindow::StoreSelectionGroup(int32_t index)
{
    const Gamestate* state = GetGamestate();
    if (!state || index < 0 || index >= kGroupCount) return;
    // Groups are stored as 1 and up because 0 on an object means no group: index 2 is stored as 3.
    const auto group = uint8_t(index + 1);
    ForEachObject(*state, [group](BaseObject* o) {
        // The old member is dropped before the selection is tested, so an object that is in both
        // stays in the group. Storing with nothing selected empties the group. An object holds one
        // number, so joining this group takes it out of its former one.
        if (o->GetControlGroup() == group) o->SetControlGroup(0);
        if (o->IsSelected() && o->CanTakeOrders(false)) o->SetControlGroup(group);
    });
    // The group numbers are drawn over the units with the next full frame.
    SetFullRedraw(1);
}

void MainWindow::RecallSelectionGroup(int32_t index)
{
    const Gamestate* state = GetGamestate();
    if (!state || index < 0 || index >= kGroupCount) return;
    // The recalled group replaces the selection. An empty group therefore leaves nothing selected,
    // and a member that can't take orders now keeps its number but is passed over.
    ClearSelection();
    const auto group = uint8_t(index + 1);
    ForEachObject(*state, [group](BaseObject* o) {
        if (o->GetControlGroup() == group && o->CanTakeOrders(false)) o->SetSelected(true, false);
    });
}

void MainWindow::SetJobOfSelection(int32_t job)
{
    const Gamestate* state = GetGamestate();
    if (!state) return;
    // Each own selected object gets the job where it is available to it.
    ForEachObject(*state, [&](BaseObject* o) {
        // The command number is the job's number added to kJobCommand, so the job commands must
        // stay in the order of the JobId values.
        if (o->IsSelected() && OwnedLocally(o, *state)) IssueCommand(kJobCommand + job, o, 0);
    });
}

void MainWindow::SelectOwnObjectsWithJob(int32_t job, int32_t max)
{
    const Gamestate* state = GetGamestate();
    if (!state || !state->objectList) return;
    int32_t count = 0;
    for (BaseObject* o = state->objectList->Next(nullptr); o; o = state->objectList->Next(o)) {
        Held held(o);
        if (!held.get()) continue;
        // One object alone need only be selectable; picked as part of a group it must be able to
        // take orders.
        const bool eligible = max > 1 ? o->CanTakeOrders(false) : o->CanBeSelected(false, true);
        if (eligible && OwnedLocally(o, *state) && o->GetJob() == job) {
            o->SetSelected(true, false);
            if (++count >= max) break;
        } else {
            // Clearing the others in the same pass makes the matches replace the old selection
            // without a call to ClearSelection.
            o->SetSelected(false, false);
        }
    }
}

void MainWindow::SelectOwnObjectsOfType(int32_t type, int32_t max, bool centre, bool fallback)
{
    const Gamestate* state = GetGamestate();
    const PlayerObjectList* list = state ? state->GetPlayerList(state->localPlayer) : nullptr;
    if (!list) return;
    int32_t count = 0;
    BaseObject* first = nullptr;
    BaseObject* last = nullptr;
    for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
        Held held(o);
        if (!held.get()) continue;
        o->SetSelected(false, false);
        const bool eligible = max > 1 ? o->CanTakeOrders(false) : o->CanBeSelected(false, true);
        if (!eligible) continue;
        // Remembers the first eligible object of whatever type, for the fallback when none of the
        // wanted type turns up.
        if (!first) first = o;
        if (o->Type == type) {
            o->SetSelected(true, false);
            last = o;
            if (++count >= max) break;
        }
    }
    if (fallback && count == 0 && first) {
        // The loop's hold on this object ended with its turn, so it is acquired again. If that
        // fails nothing is selected, last stays null and the view doesn't move.
        Held held(first);
        if (held.get()) {
            first->SetSelected(true, false);
            last = first;
        }
    }
    if (centre && last) CentreViewOnHex(last->HexPosition.col, last->HexPosition.row, last->HexPosition.level);
}

void MainWindow::SelectAllGroupSelectable()
{
    // Storing the test's result both selects and deselects, so no clearing is needed beforehand.
    if (const Gamestate* state = GetGamestate())
        ForEachObject(*state, [](BaseObject* o) { o->SetSelected(o->CanTakeOrders(false), false); });
}

void MainWindow::SelectNextUnit()
{
    const Gamestate* state = GetGamestate();
    if (!state || !state->objectList) return;
    // Taken and held before ClearSelection, because the old choice is the point from which the
    // search goes on.
    Held prevHeld(GetSelectedObject());
    BaseObject* prev = prevHeld.get();
    ClearSelection();
    auto fits = [state](BaseObject* o) {
        return o->CanBeSelected(false, true) && !o->IsComputerControlled() && OwnedLocally(o, *state);
    };
    const ObjectList& list = *state->objectList;
    // Searches from the old choice to the end of the list. It is skipped without one, as
    // Next(nullptr) gives the list's start, which the second loop covers.
    for (BaseObject* o = list.Next(prev); prev && o; o = list.Next(o)) {
        Held held(o);
        if (held.get() && fits(o)) {
            o->SetSelected(true, false);
            return;
        }
    }
    // Wraps round to the start and stops at the old choice at the latest. In a list A, B, C with B
    // selected the order tried is C, A, B, so a sole unit is selected again.
    for (BaseObject* o = list.Next(nullptr); o; o = list.Next(o)) {
        Held held(o);
        if (!held.get()) continue;
        if (o == prev || fits(o)) {
            o->SetSelected(true, false);
            return;
        }
    }
}

void MainWindow::SendSelectionAction(int32_t code)
{
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    if (!state || !sender) return;
    ForEachObject(*state, [&](BaseObject* o) {
        // Nothing is changed on the object here; each own selected object gets an action message
        // of its own. Objects of other players can be selected too, hence the owner test.
        if (o->IsSelected() && OwnedLocally(o, *state)) sender->SendSimpleAction(o, code);
    });
}

void MainWindow::StoreViewBookmark(int32_t index)
{
    Gamestate* state = GetGamestate();
    const DisplayManager* display = DisplayManager::Get();
    if (!state || !display || index < 0 || index >= kBookmarkCount) return;
    state->viewBookmarks[index] = ViewBookmark{display->viewWorldRect.left, display->viewWorldRect.top};
}

void MainWindow::GoToViewBookmark(int32_t index)
{
    Gamestate* state = GetGamestate();
    if (!state || index < 0 || index >= kBookmarkCount) return;
    const ViewBookmark& mark = state->viewBookmarks[index];
    // An x at or below kEmptyBookmark marks an unused slot. The view and lastBookmark then stay
    // unchanged.
    if (mark.x <= kEmptyBookmark) return;
    // The frame loop moves the view by the pending step.
    const DisplayManager* display = DisplayManager::Get();
    // The step is the difference to the present view and replaces any step still pending: a mark
    // at x 500 with the view's left edge at 300 gives 200.
    scrollDX = mark.x - (display ? display->viewWorldRect.left : 0);
    scrollDY = mark.y - (display ? display->viewWorldRect.top : 0);
    scrollPending = 1;
    state->lastBookmark = index;
}

void MainWindow::StepViewBookmark(int32_t step)
{
    const Gamestate* state = GetGamestate();
    if (!state) return;
    int32_t start = state->lastBookmark;
    // Before a first visit the index may be negative. Starting from the last slot makes a forward
    // step land on slot 0.
    if (start < 0) start = kBookmarkCount - 1;
    if (start >= kBookmarkCount) start = 0;
    int32_t i = start;
    do {
        // Adding the count keeps the sum from going negative: from slot 0, a step of -1 gives the
        // last slot.
        i = (i + step + kBookmarkCount) % kBookmarkCount;
    } while (state->viewBookmarks[i].x <= kEmptyBookmark && i != start);
    // If the search came back to its start, that slot may itself be empty, and GoToViewBookmark
    // then does nothing.
    GoToViewBookmark(i);
}

void MainWindow::NextViewBookmark() { StepViewBookmark(1); }
void MainWindow::PreviousViewBookmark() { StepViewBookmark(-1); }

void MainWindow::SkipFrontEndStep()
{
    if (!flowStarted) return;
    // The movie pump thread requests the state after a movie under this lock.
    std::lock_guard<std::recursive_mutex> lock(lock_);
    // Each key moves one step: the splash goes to the logo, and the next key from there to the
    // main menu. A movie gives way to nextFlowState, which must hold its successor by then. Other
    // states ignore the key.
    switch (flowState) {
    case FLOW_IDLE:
    case FLOW_BOOT:
    case FLOW_LOGO: SetFlowState(FLOW_MAIN_MENU); break;
    case FLOW_INTRO_MOVIE:
    case 5:
    case FLOW_VICTORY_MOVIE:
    case FLOW_DEFEAT_MOVIE: SetFlowState(nextFlowState); break;
    case FLOW_SPLASH: SetFlowState(FLOW_LOGO); break;
    default: break;
    }
}

// Supplies the voices and leaves the work to the free function of the same name. The leading :: on
// that call is needed, since this member hides the free function and takes other arguments. The
// host lives on the stack, only for the length of the call.
void MainWindow::MoveGroupInFormation(int32_t column, int32_t row, int32_t group)
{
    // The members speak the order's acknowledgement.
    class Voices final : public ClickOrderHost {
    public:
        explicit Voices(MainWindow& view) : view_(view) {}
        void Acknowledge(BaseObject* o) override { view_.PlayOrderVoice(o); }

    private:
        MainWindow& view_;
    } voices(*this);
    ::MoveGroupInFormation(column, row, group, KeyHeld(platform::VK_SPACE), voices);
}

void MainWindow::ToggleAlliance(BaseObject* object)
{
    const NetSession* session = TheNetSession();
    const Gamestate* state = GetGamestate();
    CommandSender* sender = GetCommandSender();
    if (!session || session->singleMachine() || !state || !sender) return;
    Held chosen(object ? object : GetSelectedObject());
    BaseObject* o = chosen.get();
    if (!o) return;
    const int32_t owner = o->GetLastOwner();
    // Refuses the player's own objects and keeps the owner within 0 to 8 before it serves as an
    // index into allied below.
    if (owner == state->localPlayer || owner < 0 || owner > 8) return;
    const Tribe* tribe = state->GetTribe(state->localPlayer);
    const bool allied = tribe && tribe->allied[owner];
    // The allied flag isn't changed here, so a second press before it changes sends the same
    // command again. A missing tribe counts as not allied.
    sender->SendPlayerCommand(allied ? kPlayerAllianceOff : kPlayerAllianceOn, state->localPlayer, owner);
}

bool MainWindow::ChatLineActive()
{
    PanelManager* panels = PanelManager::Get();
    if (!panels) return false;
    // Held while the log is looked up and read. Without panels or a log the answer is false, and
    // the hotkeys act.
    std::lock_guard<RankedMutex> lock(panels->Lock());
    const MessageLogPanel* log = FindMessageLog();
    return log && log->ChatActive();
}

void MainWindow::SelectSideBarPage(bool first)
{
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    std::lock_guard<RankedMutex> lock(panels->Lock());
    SideBar* bar = FindSideBar();
    if (!bar) return;
    if (first) {
        bar->SelectPage(0);
        return;
    }
    // Page 0 is always offered, so the search ends.
    int32_t index = bar->activePage;
    // Starts with the page after the active one and wraps: from page 2 the order is 3, 0, 1, 2.
    // Four steps at most bring it back to where it began.
    for (int i = 0; i < 4; ++i) {
        index = (index + 1) % 4;
        SideBarPage* page = bar->Page(index);
        if (page && page->HitTab(-999, -999)) break;
    }
    bar->SelectPage(index);
}

void MainWindow::OpenChatLineTo(int32_t player)
{
    const Gamestate* state = GetGamestate();
    // Naming oneself would only send to everybody: refused.
    if (!state || player < 1 || player > 8 || player == state->localPlayer || !state->humanPlayer[player]) return;
    PanelManager* panels = PanelManager::Get();
    if (!panels) return;
    // Held from the search for the log until its chat line is open.
    std::lock_guard<RankedMutex> lock(panels->Lock());
    if (MessageLogPanel* log = FindMessageLog()) log->OpenChatLine(player);
}
