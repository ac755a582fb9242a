// The main window: owns the display window and its message handler (window
// thread), the view state the input handlers and the game flow share, the
// movie player and the game-flow state machine.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/small_helpers.h"
#include "map/hex_types.h"
#include "platform/display_window.h"
#include "platform/message_ids.h"
#include "platform/thread.h"
#include "render/display_host.h"


class BaseObject;
class DisplayManager;
class MoviePlayer;
struct HexCell;


// Private messages of the display window.
constexpr uint32_t WM_USER = platform::WM_USER;
constexpr uint32_t MSG_RENDER_FRAME = WM_USER + 1;
constexpr uint32_t MSG_FULL_SCREEN = WM_USER + 6;
constexpr uint32_t MSG_START_PLAY = WM_USER + 7;
constexpr uint32_t MSG_GUID_PART_FIRST = WM_USER + 9;
constexpr uint32_t MSG_GUID_PART_LAST = WM_USER + 14;
constexpr uint32_t MSG_CREATE_PATH_WORKER = WM_USER + 16;
constexpr uint32_t MSG_DELETE_PATH_WORKER = WM_USER + 17;
constexpr uint32_t MSG_COLOUR_16 = WM_USER + 20;
constexpr uint32_t MSG_SOCKET_EVENT = WM_USER + 21;
constexpr uint32_t MSG_COLOUR_8 = WM_USER + 22;
constexpr uint32_t MSG_SEND_SYNC = WM_USER + 23;
constexpr uint32_t MSG_RECEIVE_NETWORK = WM_USER + 24;
constexpr uint32_t MSG_TRANSMIT = WM_USER + 25;
// Our own: present the open panel of the type in wparam at once; stop the
// view's scroll; reset its mouse state (asked for from other threads).
constexpr uint32_t MSG_PRESENT_PANEL = WM_USER + 40;
constexpr uint32_t MSG_STOP_SCROLL = WM_USER + 41;
constexpr uint32_t MSG_RESET_MOUSE = WM_USER + 42;
// Our own: leave the network game (asked for by the game thread, which waits).
constexpr uint32_t MSG_LEAVE_NETWORK_GAME = WM_USER + 43;
// Our own: start the session's turn timer with the period in wparam, on the
// window thread; answers 1.
constexpr uint32_t MSG_TURN_TIMER = WM_USER + 44;
// The end of a game resets the window's state on the window thread, which
// owns it (wparam 1: a briefing plays on over the load); answers 1.
constexpr uint32_t MSG_RESET_STATE = WM_USER + 45;
// The network session's effects level: adopt the level in wparam (1..3), or
// with 0 bring the player's own back, on the window thread, where the
// options screen reads the levels; answers 1.
constexpr uint32_t MSG_SESSION_EFFECTS = WM_USER + 46;
// Our own: stop the session's turn timer on the window thread; answers 1.
constexpr uint32_t MSG_STOP_TURN_TIMER = WM_USER + 47;

// Game-flow states.
enum FlowState : uint8_t {
    FLOW_IDLE = 0,
    FLOW_BOOT = 1,
    FLOW_MAIN_MENU = 2,
    FLOW_INTRO_MOVIE = 3,
    FLOW_BRIEFING = 4,
    FLOW_VICTORY_MOVIE = 6,
    FLOW_DEFEAT_MOVIE = 7,
    FLOW_SAVED_GAME_LOADED = 8,
    FLOW_SPLASH = 9,  // the publisher's logo
    FLOW_LOGO = 10,   // the maker's logo
    FLOW_START_GAME = 99,
};

constexpr int32_t NO_POINT = -10000;

// A hex as the view keeps it; -1 is no position.
struct ViewHex {
    int32_t col = -1, row = -1, level = -1;
};
constexpr int HELP_SLOTS = 20;

class MainWindow {
public:
    MainWindow();
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    static MainWindow* Get();

    // Opens the display window (full screen when asked); false on failure.
    bool CreateDisplayWindow(bool fullScreen);
    platform::DisplayWindow* GetWindow() const { return window.get(); }

    // The display window's message handler (window thread).
    int64_t HandleMessage(uint32_t message, uint64_t wparam, int64_t lparam);

    // Returns the window to its state between games. With `keepBriefing`
    // (the game thread loading the mission a briefing plays over) the
    // briefing goes on: its movie, texts, help messages, input discarding and
    // flow state stay.
    void ResetState(bool keepBriefing = false);
    // The pointer's place taken from the window, where the pointer really
    // stands: after a screen change no move has told it. False, with the
    // place kept, when the window does not know (the pointer is outside it,
    // or there is no window). Window thread.
    bool TakePointerPlace();

    // ---- scrolling, mouse state and drag queries (window thread) ----
    // Ends any scrolling of the view.
    void StopScroll();
    // The release of an arrow: ends the keyboard scroll. A scroll that has
    // not yet moved the view (a tap let go before a frame stepped it) moves
    // it one scroll step first, by the next frame.
    void EndKeyScroll();
    // Clears the press, release and drag points, the drag offset and the
    // scroll direction, erasing the drag box first.
    void ResetMouseState();
    // The scroll request: a direction pair (x, y; each -1, 0 or 1) from the
    // arrow keys, or none: the pointer resting on the screen's edge decides
    // unless a key direction holds. continuing: the display's own step after
    // each frame, which stops a scroll whose slow-down came to rest. Nothing
    // while a modal panel is up or no game is running.
    void UpdateEdgeScroll(bool continuing, const int32_t* direction = nullptr);
    ScreenPoint GetMousePosition() const { return {pointerX, pointerY}; }
    ScreenPoint GetDragAnchor() const { return {pressX - dragOffsetX, pressY - dragOffsetY}; }
    ScreenPoint GetDragCorner() const { return {dragCornerX, dragCornerY}; }

    // ---- picking (window thread, holding WorldLock or while the game
    // thread waits for its frame; screen pixels throughout) ----
    // The hex under the point, its level the surface there, heights taken
    // into account; (0, 0, 0) without a map, no position above every hex.
    HexPos ScreenToHex(int32_t x, int32_t y) const;
    // The object under the point (negative x or y: the pointer): a drawn
    // pixel first, then (walkers only unless anyClass) the screen box, then
    // near the box; the front object and then the lower type wins. Null over
    // a panel, without a map, display or game. The result is not held.
    BaseObject* PickObject(int32_t x, int32_t y, bool actionableOnly, bool anyClass);
    // The hex item whose picture is drawn under the point, searching nine
    // rings around the hex under it; false when none.
    bool PickHexItem(int32_t x, int32_t y, HexPos* hex, int32_t* item);
    // The object's box on screen (left, top, right, bottom); false for null
    // and for an object the view's drawing pass does not reach (its box is
    // where it was last drawn, not where it stands).
    bool GetObjectScreenRect(int32_t* rect, BaseObject* object) const;
    // Whether the view's drawing pass reaches the object: its box meets the
    // view's world box (true while no view has been laid out).
    static bool IsInDrawnView(BaseObject* object);
    // Whether the object's screen box meets the rectangle (touching counts).
    bool ObjectInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, BaseObject* object) const;
    // The same for a drag box given by two corners in any order; a box
    // narrower than 3 pixels is widened by 1 on each side.
    bool ObjectInScreenRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, BaseObject* object) const;
    // The point lies in the object's screen box (widen: 10 more to the right
    // and below) or within 5 pixels around it.
    bool PointInObjectBox(int32_t x, int32_t y, BaseObject* object, bool widen) const;
    bool PointNearObjectBox(int32_t x, int32_t y, BaseObject* object) const;
    // Pixel-precise hits of an object's picture and of a hex item's.
    bool PointOnObjectSprite(int32_t x, int32_t y, BaseObject* object) const;
    bool PointOnHexItemSprite(int32_t x, int32_t y, const HexCell* cell, HexPos hex) const;
    // Frames first .. first + count - 1 of a sprite placed at the origin:
    // a drawn pixel at the point, or the point inside a frame's rectangle.
    bool PointOnAnyFrame(int32_t x, int32_t y, int32_t originX, int32_t originY, int32_t sprite, int32_t count,
                         int32_t firstFrame) const;
    bool PointOnFramePixel(int32_t x, int32_t y, int32_t originX, int32_t originY, int32_t sprite,
                           int32_t frame) const;
    bool PointInSpriteFrames(int32_t x, int32_t y, int32_t originX, int32_t originY, int32_t sprite,
                             int32_t count, int32_t firstFrame) const;

    // ---- building placement and selection (window thread) ----
    // Places the Gamestate's placement type at the hex for the local player
    // when the placement test accepts it (never a temple): the signpost
    // command, and the build order to the primary selection when it is a
    // builder, else to every selected builder; endPlacement also ends the
    // placement cursor. A site refused with endPlacement set is named on the
    // message line with the reason.
    void PlaceBuilding(HexPos hex, bool endPlacement, uint8_t flag);
    // Shows or ends the placement cursor of the Gamestate's placement type.
    void SetPlacementCursor(bool on);
    // Makes the object the primary selection (null: none); an object being
    // deleted clears the selection instead.
    void SelectObject(BaseObject* object);
    // Names the primary selection; a new id restarts the selection cycle.
    // The fixed panels are refreshed either way.
    void SetSelectedId(int32_t id);
    // The primary selection, or null: an object that has left the game
    // clears the selection (count 0, no primary). Not held.
    BaseObject* GetSelectedObject();
    // Keeps the count of selected objects as flags change (the objects call
    // it): one object becomes the primary selection (none given: the first
    // selected object of the object list) and, with sound, speaks its
    // selection voice when it is the local player's; none or several leave
    // no primary.
    void SetSelectionCount(int32_t count, BaseObject* object, bool sound);
    // The count, or 1 when nothing is counted but a primary object is named.
    int32_t GetEffectiveSelectionCount() const;
    // Ends a left drag at the point (clamped into the world view): the
    // local player's objects that take orders, are not computer controlled,
    // stand on explored hexes and meet the box from the drag anchor are
    // selected; without shift they replace the player's other selected
    // objects. A box that catches none changes nothing.
    void SelectInBox(int32_t x, int32_t y, bool shift);

    // ---- the view's clicks (window thread, holding WorldLock) ----
    // A left release at (x, y) more than 5 pixels from the drag anchor on
    // either axis ends a drag.
    bool IsDragRelease(int32_t x, int32_t y) const;
    // A left release on the hex in placement mode: the temple request, a
    // point of a wall, road or trench line, or the building placed there.
    void ReleaseInPlacement(HexPos hex);
    // A release of line placement at the hex: the first explored hex starts
    // the line, Space (or an unexplored hex) adds corners, a release without
    // Space ends the line and lays every hex along it once (the first and
    // the last with flag 1) when the type fits at the hex.
    void ExtendLine(HexPos hex);
    // Selecting or ordering what lies under the pointer, the command pop-up
    // opened by a press on a unit icon, and the right click's cancel.
    void OnViewClick(int32_t x, int32_t y);
    bool TryOpenCommandPopup(int32_t x, int32_t y);
    void OnViewRightClick(int32_t x, int32_t y);
    // Whether the stored pointer lies on the object's unit icon: the icon
    // cell on the box's bottom-right corner for signposts, sites, huts, nests
    // and pterodactyls that can drop; the whole box of another selected
    // object while the icons and the pop-up are on.
    bool IsPointerOnUnitIcon(BaseObject* object);
    // Opens the command pop-up for the selected object at (x, y).
    bool OpenCommandPopup(BaseObject* object, int32_t x, int32_t y, bool forSelection);
    // A click with one object selected (sel, possibly none) or with a
    // group, on the object under the pointer (picked, possibly the
    // selection itself or none): selection changes, or the orders of the
    // own units (GiveClickOrders, click_orders.h).
    void ClickWithOneSelected(BaseObject* sel, BaseObject* picked, HexPos hex);
    void ClickWithGroup(BaseObject* sel, BaseObject* picked, HexPos hex);
    // The selection moves to `target` when it can be selected.
    void SelectInstead(BaseObject* target);
    // The click's orders for the selection (GiveClickOrders) with the keys
    // held now, the units' voices and this view's unit icons.
    void GiveViewClickOrders(BaseObject* sel, BaseObject* picked, HexPos hex);
    // A ritual is pending: cast it at the object or hex when they suit it
    // (a two-point ritual stores its first point first).
    void AimPendingRitual(BaseObject* target, HexPos hex);

    // ---- the cursor over the world view (window thread, holding WorldLock
    // or while the game thread waits for its frame) ----
    // Sets the cursor shape for the object (the pickable one under the
    // pointer, or null) and the hex under the pointer, and has the cursor
    // follow the pointer. The first deciding step wins: placement outline,
    // ritual target, edge arrow, drag box, unexplored ground, unit icons,
    // then the order a click would give the selection.
    void ChooseCursor(HexPos hex, BaseObject* object);
    // The edge arrow when the pointer is in an edge band, else `shape` when
    // it is 0 or more; then the cursor follows the pointer. Nothing without
    // a cursor.
    void RefreshCursor(int32_t shape);
    // The cursor of a frame. What lies under a still pointer changes too (a
    // foe dies or walks off), so every frame chooses, except while a panel
    // lies under the pointer. No panel is brought to the front: that would
    // also take the keys from the panel that has them.
    void UpdateFrameCursor();
    // The deciding steps of ChooseCursor; each answers true when it has set
    // the shape.
    bool ChoosePlacementCursor(HexPos hex);
    bool ChooseRitualCursor(bool hexExplored, BaseObject* object, HexPos hex);
    bool ChooseEdgeScrollCursor();
    bool ChooseDragCursor();
    bool ChooseGroupOrderCursor(BaseObject* object, HexPos hex);
    bool ChooseSingleOrderCursor(BaseObject* selected, BaseObject* object, HexPos hex);
    // The placement verdict the cursor shows at the hex in placement mode
    // (0 refused; a line's next point 2, or 3 on its last point) and, when
    // asked, the rings of hexes outlined.
    int32_t PlacementVerdict(HexPos hex, int32_t* rings) const;

    // ---- hotkeys and the selection and view operations they share
    // (window thread) ----
    // Runs the hotkey of a released key with the modifiers given.
    void HandleHotkey(uint32_t key, bool shift, bool ctrl, bool alt);
    // Tab: the next page of the side bar that is offered (Shift: the first).
    void SelectSideBarPage(bool first);
    // F1..F4: opens the chat line to human player n, never to oneself.
    void OpenChatLineTo(int32_t player);
    // Whether the message log's chat line has the keyboard.
    static bool ChatLineActive();
    // A key or click outside a game moves the front-end flow on (logos,
    // movies) once the flow has started.
    void SkipFrontEndStep();
    // Asks the frame loop to show the hex (at the cell's height, 30 off the
    // map); false when the view origin would leave the map or the level is
    // outside 0..1022.
    bool CentreViewOnHexAt(int32_t column, int32_t row);
    bool CentreViewOnHex(int32_t column, int32_t row, int32_t level);
    // Centres on the primary selection, else on the first selected object.
    void CentreOnSelection();
    // Deselects every object quietly; the count drops to 0.
    void ClearSelection();
    // Numbered groups 1..10 (index 0..9): storing keeps exactly the selected
    // units that take orders in the group; recalling selects them alone.
    void StoreSelectionGroup(int32_t index);
    void RecallSelectionGroup(int32_t index);
    // Gives the job to the selected own units it is available to.
    void SetJobOfSelection(int32_t job);
    // Selects own objects with the job (at most max), deselecting the rest
    // of those visited.
    void SelectOwnObjectsWithJob(int32_t job, int32_t max);
    // Selects the local player's objects of the type (at most max; with
    // fallback the first eligible one when none matched) and, with centre,
    // centres the view on the last one selected.
    void SelectOwnObjectsOfType(int32_t type, int32_t max, bool centre, bool fallback);
    void SelectAllGroupSelectable();
    // Selects the next own unit after the primary one, wrapping round.
    void SelectNextUnit();
    // Moves the local player's numbered group (1..10) so that its middle
    // comes to the hex and each member keeps its place (Space: as
    // waypoints); only while the local tribe keeps formation.
    void MoveGroupInFormation(int32_t column, int32_t row, int32_t group);
    // In a network game, proposes (or ends) an alliance with the owner of
    // the object, or of the primary selection when none is given.
    void ToggleAlliance(BaseObject* object);
    // Sends the action code to every selected own object.
    void SendSelectionAction(int32_t code);
    // View bookmarks 0..11: the view origin stored; going to one asks the
    // frame loop to scroll there; next and previous skip empty ones.
    void StoreViewBookmark(int32_t index);
    void GoToViewBookmark(int32_t index);
    void NextViewBookmark();
    void PreviousViewBookmark();

    void SetFullRedraw(uint8_t flag);
    uint8_t IsFullRedraw() const;

    // ---- frames and game flow ----
    bool RunFrame();
    bool RunPausedFrame();
    bool StepGameFlow();
    // Requests a flow state. Under the movie lock: the movie pump thread
    // requests the state that follows a movie while the window thread steps
    // the flow.
    void SetFlowState(uint8_t state)
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        flowStateChanged = 1;
        flowState = state;
    }
    void SetNextFlowState(uint8_t state)
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        nextFlowState = state;
    }
    uint8_t GetNextFlowState()
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        return nextFlowState;
    }
    // Whether the flow is in `state` and has acted on it (any thread).
    bool FlowSettledIn(uint8_t state)
    {
        std::lock_guard<std::recursive_mutex> lock(lock_);
        return flowState == state && !flowStateChanged;
    }
    // Whether a briefing plays while the game thread loads its mission
    // (set when the briefing hands the load over, cleared once it is done).
    bool BriefingOverLoad() const { return briefingOverLoad_.load(); }
    // The game thread's load of a mission is done: play starts when the
    // briefing playing over it ends, or at once when none plays.
    void MissionLoaded();
    void CreateMoviePlayer(bool captioned);
    void DestroyMoviePlayer();
    bool HasMoviePlayer() const;
    // Opens the movie player's movie and shows its first frame; false when
    // either fails.
    bool OpenAndStartMovie(const std::string& file, uint32_t flags);
    bool OpenAndStartCaptionedMovie(const std::string& movie, const std::string& narration);
    void MovieStep(uint32_t now);
    // The pump thread's step: steps the movie when one plays; false when
    // none is left.
    bool StepPlayingMovie(uint32_t now);
    // Starts the thread that steps the movie while the window thread is busy.
    void StartMoviePump();
    // Shows the first due deferred help message; true when one was shown.
    // While the hint box is open and its text not yet read whole
    // (HintPanel::ReadLongEnough) the due message waits in its slot; then it
    // takes the open box's place in that box.
    bool ShowDueMessage(uint32_t tick);
    // Puts a help message in a slot (mission help).
    void SetHelpMessage(int slot, uint32_t dueTick, const std::string& text);
    // A saved game of `scenario` was loaded at `tick`: the mission's help
    // goes on from there, without what the tests up to that tick showed,
    // when the file says it was running (`savedHelp`, a kSavedHelp value:
    // kSavedHelpOff gives none, an older file's kSavedHelpNotKept goes by
    // the scenario). Game thread, as ShowDueMessage.
    void ResumeMissionHelp(const std::string& scenario, uint32_t tick, uint8_t savedHelp);

    // ---- placement mode and the hex-item brush ----
    // Ends building placement mode (and the console's pending object); the
    // placement type, line points and cursor stay.
    void ClearPlacementMode();
    // Leaves the editor's painting modes and, for an item 1..76, chooses it
    // for the brush (dead: painted hexes are poisoned, dead trees).
    void EnterHexItemBrush(int32_t item, int32_t unused, uint8_t dead);
    // Paints the brush's item (paint) or erases the item at the hex where
    // the map allows it; sets or clears the poisoned flag by the brush,
    // fills a plant and marks the scenario modified. Nothing off the map.
    void PaintHexItem(int32_t column, int32_t row, int32_t unused, bool paint);

    // ---- the console's requests for the next left click on the map ----
    // An object to create for the tribe, or a ritual or timed event (number
    // and value) to start; each replaces the other.
    void RequestConsolePlacement(const std::string& keyword, uint8_t tribe);
    void RequestConsoleRitual(int32_t number, int32_t value);
    void ClearConsoleRequests();
    // The console line that carries out the pending request at the hex (a
    // ritual cast by the caster's slot); empty when none is pending.
    std::string ConsoleRequestLine(HexPos hex, int32_t caster) const;
    // Runs that line as typed (it travels to every machine and runs at its
    // turn) and ends the request; false when none was pending.
    bool CarryOutConsoleRequest(HexPos hex, int32_t caster);
    // A left press on a hex of the map while a request is pending carries it
    // out there; true when the press was taken so.
    bool TakeClickForConsoleRequest(int32_t x, int32_t y);

    // ---- editor modes (console) ----
    // Each setter first clears every editor mode (moveClass back to -1),
    // then stores its own value.
    uint8_t GetTerrainEditMode() const { return terrainEditMode; }
    void SetTerrainEditMode(uint8_t value);
    uint8_t GetSelectMode() const { return selectMode; }
    void SetSelectMode(uint8_t value);
    uint8_t GetPaintMode() const { return paintMode; }
    void SetPaintMode(uint8_t value);
    uint8_t GetLiquidMode() const { return liquidMode; }
    void SetLiquidMode(uint8_t value);
    uint8_t GetAlignValue() const { return alignValue; }
    void SetAlignValue(uint8_t value);
    uint8_t GetDeleteMode() const { return deleteMode; }
    void SetDeleteMode(uint8_t value);
    int32_t GetMoveClass() const { return moveClass; }
    void SetMoveClass(int32_t value);
    // Stores the flood level alone; the other modes stay.
    int32_t GetFloodLevel() const { return floodLevel; }
    void SetFloodLevel(int32_t value) { floodLevel = value; }

    std::unique_ptr<platform::DisplayWindow> window;
    // The modifiers (Shift 1, Ctrl 2, Alt 4) each key's press carried, kept
    // for the hotkey its release runs.
    std::array<uint8_t, 256> keyPressModifiers{};
    uint8_t fullRedraw = 1;
    int32_t pointerX = 0, pointerY = 0;
    // Whether the pointer is over the window (it may leave a window that does
    // not fill the screen); edge scrolling needs it there.
    uint8_t pointerInWindow = 1;
    int32_t pressX = NO_POINT, pressY = NO_POINT;
    int32_t press2X = NO_POINT, press2Y = NO_POINT;
    int32_t releaseX = NO_POINT, releaseY = NO_POINT;
    int32_t dragX = NO_POINT, dragY = NO_POINT;
    int32_t dragOffsetX = 0, dragOffsetY = 0;
    int32_t dragCornerX = 0, dragCornerY = 0;
    // The press point plus the view origin at the press.
    int32_t pressWorldX = NO_POINT, pressWorldY = NO_POINT;
    // The drag box as the display last drew it.
    int32_t shownBoxAnchorX = NO_POINT, shownBoxAnchorY = NO_POINT;
    int32_t shownBoxCornerX = NO_POINT, shownBoxCornerY = NO_POINT;
    ViewHex jumpTarget;
    uint8_t jumpPending = 0;
    uint8_t terrainEditMode = 0;
    uint8_t selectMode = 0, paintMode = 0, liquidMode = 0;
    uint8_t alignValue = 0;
    uint8_t placementMode = 0;
    uint8_t brushOn = 0, brushDead = 0;
    int32_t brushItem = 0;
    // A wall, road or trench line being laid in placement mode: set with
    // its first point; the points are the first lineCount entries of
    // hexList (free entries hold no position). The display outlines it.
    uint8_t lineStarted = 0, viewFlagB = 0;
    ViewHex hexList[40];
    int32_t lineCount = 0;
    // The pointer was over a panel at the previous move.
    uint8_t overPanel = 0;
    uint8_t deleteMode = 0;
    // The console's "move" sample: the object type whose movement costs the
    // terrain editor shows; -1 none.
    int32_t moveClass = -1;
    int32_t floodLevel = 0;
    std::string placementName;
    uint8_t placementTribe = 1;
    int32_t consoleRitual = 0, consoleRitualValue = 0;
    uint8_t consoleRitualPending = 0;
    int32_t scrollDirX = 0, scrollDirY = 0;
    uint8_t keyScroll = 0;
    // The running scroll of the view: the display's inertial step moves it.
    ViewScrollState scroll;
    int32_t selectedId = -1;
    int32_t selectedCount = 0;
    uint32_t movieStepTime = 0;
    uint8_t scrollPending = 0;
    int32_t scrollDX = 0, scrollDY = 0;
    uint8_t flowState = FLOW_BOOT;
    uint8_t nextFlowState = FLOW_BOOT;
    uint8_t interruptReturn = 0;
    uint8_t flowStateChanged = 0;
    // Keys and clicks are thrown away while it is set (a briefing plays);
    // the window thread reads it while the game thread loads.
    std::atomic<uint8_t> discardInput{0};
    uint8_t flowStarted = 0;
    uint8_t helpActive = 0;
    uint32_t helpDueTick[HELP_SLOTS] = {};
    std::unique_ptr<std::string> helpText[HELP_SLOTS];
    // Set while the mission whose help was just read is being loaded: the
    // end of the game before it (ResetState) keeps the help for it.
    uint8_t helpAwaitsLoad = 0;
    // "Keep showing hints" was unticked in this campaign (and not ticked
    // again): a briefing of the mission reads no help. A new campaign from
    // the menu clears it.
    uint8_t hintsDeclined = 0;
    std::unique_ptr<std::string> briefingTitle, briefingName, briefingText;

    // The view's input handlers (x, y in display pixels, keys the MK_ bits).
    void OnMouseMove(int32_t x, int32_t y, uint32_t keys);
    void OnLButtonDown(int32_t x, int32_t y, uint32_t keys);
    void OnLButtonUp(int32_t x, int32_t y, uint32_t keys);
    void OnLButtonDblClk(int32_t x, int32_t y, uint32_t keys);
    void OnRButtonDown(int32_t x, int32_t y, uint32_t keys);
    void OnRButtonUp(int32_t x, int32_t y, uint32_t keys);
    void OnRButtonDblClk(int32_t x, int32_t y, uint32_t keys);
    void OnMButtonUp(int32_t x, int32_t y, uint32_t keys);
    void OnKeyDown(uint32_t key, int64_t lparam);
    void OnKeyUp(uint32_t key, int64_t lparam);

private:
    // The world view's place on screen and in the world; the display's
    // first placement when there is no display.
    struct ViewPlacement {
        int32_t left = 176, top = 16, originX = 0, originY = 0;
    };
    static ViewPlacement GetViewPlacement();
    // Picking looks at the objects of the map sectors this many sectors
    // around the pointer's hex each way (7 x 7 sectors).
    static constexpr int kPickSectorReach = 3;
    void UpdateCursorAfterKey();
    // The cursor for the hex and object under the pointer.
    void UpdateCursor();
    // Whether the placement type fits at the hex for the local player, as
    // the placement cursor shows it there.
    bool PlacementFits(HexPos hex) const;
    // The icon of an own object: a site is cancelled (its material refunded),
    // a pterodactyl drops, a hut or nest runs its own action.
    void ClickUnitIcon(BaseObject* icon);
    void CancelSite(BaseObject* site);
    // Places every hex along the line's points.
    void LayLine();
    // Every line point back to no position.
    void ClearLine();
    void PlaySelectionVoice();
    // The acknowledgement of an order (32 for a zombie).
    void PlayOrderVoice(BaseObject* object);
    void StepViewBookmark(int32_t step);
    bool IsDragCandidate(BaseObject* o, ScreenPoint anchor, int32_t x, int32_t y) const;
    // PickHexItem at a resolved point, never remembered.
    bool PickHexItemAt(int32_t x, int32_t y, HexPos* hex, int32_t* item);
    // While a cursor choice runs (active), the hex item last picked at a
    // point and the unit icon's cell size: the order tests and the icon
    // tests ask for them once per unit, and neither changes meanwhile.
    struct PickedItemMemo {
        uint8_t active = 0, known = 0, found = 0;
        int32_t x = 0, y = 0;
        HexPos hex;
        int32_t item = 0;
        int32_t cellWidth = -1, cellHeight = -1;
    };
    PickedItemMemo pickedItemMemo_;
    // The size of the unit icon's cell (0 x 0 without its art).
    void IconCellSize(int32_t& width, int32_t& height);
    // Reads the briefing, starts its movie and returns the mission's
    // scenario to load; empty when the mission number is out of range.
    std::string StartBriefing(uint32_t now);
    // The whole view and every fixed panel are drawn anew (RedrawAll).
    void RedrawEverything(DisplayManager& display);
    void LoadMissionHelp();
    // No help message waits and the help is off.
    void DropMissionHelp();
    // Clears helpActive when no slot holds a message still to come.
    void EndHelpWhenNoneLeft();
    // The slot the help test at `tick` takes (its due tick cleared), or -1;
    // clears helpActive once no message is left.
    int TakeDueHelp(uint32_t tick);
    void ClearEditorModes();
    void HandlePauseKey(bool& handled);

    // Guards moviePlayer_: the movie pump thread steps it too.
    std::recursive_mutex lock_;
    std::unique_ptr<MoviePlayer> moviePlayer_;
    // Whether moviePlayer_ holds a player, changed with it under the lock.
    std::atomic<bool> hasMoviePlayer_{false};
    platform::Thread moviePump_;
    std::atomic<bool> pumpRunning_{false};
    std::atomic<bool> briefingOverLoad_{false};
};

// Lets the panels reach the main window: pointer, view resets, presenting a
// panel on the window thread. Installed with the panel manager (window
// thread), removed when it is destroyed.
void InstallShellPanelServices();
void RemoveShellPanelServices();
// Lets the side-bar pages reach the game controller and the main window
// (installed and removed with the panel services).
void InstallShellPageServices();
void RemoveShellPageServices();
// Lets the side bar, the minimap, the message log and the hint dialog reach
// the main window and the game controller (likewise).
void InstallShellInGameServices();
void RemoveShellInGameServices();
// Lets the display reach the main window and the start-up settings.
void InstallShellDisplayHost();
void RemoveShellDisplayHost();
// Presents the panel a MSG_PRESENT_PANEL names (window thread).
void HandlePanelPresentMessage(int16_t type);

// Set when the lobby launch failed (the game thread shows a box at shutdown).
extern uint8_t LobbyLaunchFailed;
// Millisecond time of the first boot step, 0 before it.
extern uint32_t BootTime;
