/*
 * Opens the game's panels one after another in a private panel manager, copies the positions of
 * their controls into plain structs, and draws some of them on an offscreen 640 x 480 surface as
 * reference pictures. The probe methods share one set of parts (fake services, display, panel
 * manager, surface), so each screen is closed before the next is opened. Positions are copied by
 * value while the panel is still open; where a control cannot say where its rows lie, the code
 * asks its hit test about point after point. One probe method loads a scenario into the program's
 * global world instead and clears it again. At the end, a separate comparison tells how much of
 * such a picture appears in a captured frame.
 */
#include "screen/screen_layout.h"

#include "ui/fake_net_session.h"
#include "ui/fake_screen_services.h"

#include "core/game_random.h"
#include "core/text_id.h"
#include "core/text_table.h"
#include "files/scenario_file.h"
#include "files/scenario_rules.h"
#include "objects/base_object.h"
#include "objects/object_category.h"
#include "objects/object_lifecycle.h"
#include "objects/object_type_table.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/tribe.h"
#include "map/hex_map.h"
#include "ui/in_game/minimap_panel.h"
#include "ui/mouse_cursor.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "render/display_surface.h"
#include "render/sprite_manager.h"
#include "ui/screens/confirm_dialog.h"
#include "ui/screens/connect_screen.h"
#include "ui/screens/create_game_screen.h"
#include "ui/screens/direct_connect_screen.h"
#include "ui/screens/end_game_screen.h"
#include "ui/screens/lobby_screen.h"
#include "ui/screens/net_mode_screen.h"
#include "ui/screens/net_scenario_screen.h"
#include "ui/screens/main_menu_screen.h"
#include "ui/screens/options_screen.h"
#include "ui/screens/popup_menu.h"
#include "ui/hint_panel.h"
#include "ui/in_game/in_game_services.h"
#include "ui/in_game/message_log_panel.h"
#include "ui/screens/save_load_screen.h"
#include "ui/side_bar/build_page.h"
#include "ui/side_bar/selection_info_page.h"
#include "ui/side_bar/side_bar.h"
#include "ui/toolkit/panel_factory.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/text_drawing.h"
#include "ui/toolkit/ui_art.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A control's edges are offsets from its origin, so both are added to get screen coordinates:
// origin x 100 with left 10 and right 60 gives 110 to 160.
Rect ControlRect(const UiControl& c)
{
    return Rect{c.originX + c.left, c.originY + c.top, c.originX + c.right, c.originY + c.bottom};
}

Rect PanelRect(const UiPanel& p) { return Rect{p.left, p.top, p.right, p.bottom}; }

// Shared by the surface, the pictures and the comparison at the end: pixel (x, y) is word y * 640
// + x in each picture, so a picture holds 307200 words.
constexpr int kProbeWidth = 640, kProbeHeight = 480;

// Every open panel drawn into a cleared screen, as the program draws them.
DrawnPanel DrawOpenPanels(PanelManager& panels, DisplaySurface& surface)
{
    DrawnPanel words(size_t(kProbeWidth) * kProbeHeight);
    // An empty picture means the surface could not be locked. Callers test for `empty()`, since a
    // picture that was drawn always has its full size.
    if (!surface.Lock()) return {};
    std::memset(surface.GetPixels(), 0, words.size() * 2);
    panels.DrawAll(&surface);
    // Rows are copied one by one because the surface's stride, counted in pixels of two bytes, may
    // be wider than 640; the picture itself is packed without gaps.
    for (int y = 0; y < kProbeHeight; ++y)
        std::memcpy(&words[size_t(y) * kProbeWidth], surface.GetPixels() + size_t(y) * size_t(surface.GetStride()) * 2,
                    size_t(kProbeWidth) * 2);
    surface.Unlock();
    return words;
}

// The cast to unsigned char matters: `std::tolower` is undefined for negative values other than
// EOF, which a plain char above 127 can be.
std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The rows of the side bar's menu `menuNumber` for a game of `kind`, as the
// menu itself tells a point's row; with `box` and `drawn`, the open menu's
// box and the screen drawn with it open.
std::optional<std::vector<Rect>> MenuRows(PanelManager& panels, SideBar& side, int menuNumber, const GameKind& kind,
                                          Rect* box = nullptr, DrawnPanel* drawn = nullptr,
                                          DisplaySurface* surface = nullptr)
{
    // The menu opens at its label on the side bar, so the side bar must be open and laid out
    // before this is called.
    const UiRect at = side.LabelRect(menuNumber);
    auto* popup = dynamic_cast<PopupMenu*>(panels.OpenPanel(PANEL_POPUP_MENU, &at, nullptr, 0, 0));
    if (!popup) return std::nullopt;
    const std::vector<PopupItem> menuItems = SideBar::MenuItems(menuNumber, kind, 1, at.left, at.bottom);
    popup->AddItems(menuItems.data(), int32_t(menuItems.size()));
    // Read only after the items are added, because the menu's width follows its texts.
    if (box) *box = PanelRect(*popup);
    if (drawn && surface) *drawn = DrawOpenPanels(panels, *surface);
    constexpr int kWidth = 640, kHeight = 480;
    // Each box starts inside out, so the first point that hits the row sets all four edges. A row
    // that no point hits keeps right and bottom at -1 and can be told by its negative size.
    std::vector<Rect> rows(menuItems.size(), Rect{kWidth, kHeight, -1, -1});
    // Every line is tested but only even columns, which halves the number of hit tests. The sides
    // can therefore be a pixel short: a row hit from x 11 to 51 is found from 12 to 50 and given
    // as 12 to 51, the right edge lying just past the last hit.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 2) {
            const int row = popup->HitTest(x, y);
            if (row < 0 || row >= int(rows.size())) continue;
            Rect& r = rows[size_t(row)];
            r.left = std::min(r.left, x), r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1), r.bottom = std::max(r.bottom, y + 1);
        }
    // Closes the popup alone. The side bar stays open, so a caller can measure the next menu with
    // the same `side` pointer.
    panels.ClosePanelsOfType(PANEL_POPUP_MENU);
    return rows;
}

}  // namespace

// Members are destroyed in reverse order, which would take the surface away before the panels. The
// destructor therefore resets `panels` by hand first; keep that in mind when adding or moving
// members.
struct LayoutProbe::Parts {
    FakeScreenServices screens;
    ColourTables colours;
    DisplayManager display{nullptr};
    std::unique_ptr<SpriteManager> sprites;
    std::unique_ptr<PanelManager> panels;
    DisplaySurface surface;
};

// `ready_` is the result of a chain that stops at its first failure: display mode, then text
// table, then the 5-6-5 surface that the pictures are copied from. The panel manager is created
// whatever the result, so callers have to ask `Ready()` before they measure anything.
LayoutProbe::LayoutProbe(const std::filesystem::path& dataFolder) : parts_(new Parts), folder_(dataFolder)
{
    parts_->sprites = std::make_unique<SpriteManager>();
    parts_->sprites->SetProgramDirectory(dataFolder);
    parts_->screens.programFolder = dataFolder.string() + "/";
    // The side bar's menus are as wide as their texts.
    ready_ = parts_->display.SetDisplayMode(false, 16) && LoadTextTableFrom(dataFolder / kTextFileName) &&
             parts_->surface.Create(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN,
                                    kProbeWidth, kProbeHeight, platform::PixelFormat::Rgb565);
    parts_->panels = std::make_unique<PanelManager>();
}

// The panels go first, while the display, sprites, surface and fake services they may refer to
// still exist. The text table is freed last, once no panel is left that could use its strings.
LayoutProbe::~LayoutProbe()
{
    if (parts_) parts_->panels.reset();
    delete parts_;
    FreeTextTable();
}

// Opens the main menu, the options and the side bar in turn. A panel that fails to open, or a
// control the tests rely on that is missing, gives no result at all instead of a half-filled
// layout.
std::optional<ScreenLayout> LayoutProbe::Screens()
{
    PanelManager& panels = *parts_->panels;
    ScreenLayout out;
    auto* menu = dynamic_cast<MainMenuScreen*>(panels.OpenPanel(PANEL_MAIN_MENU));
    if (!menu) return std::nullopt;
    // The menu's window is the band of the two frames under the buttons;
    // every control of the menu lies in it.
    Rect window = ControlRect(menu->pictures[0]);
    // Widens the window to the union of itself and `r`, so it ends up as the smallest box around
    // all the menu buttons passed in.
    auto grow = [&](const Rect& r) {
        window.left = std::min(window.left, r.left), window.top = std::min(window.top, r.top);
        window.right = std::max(window.right, r.right), window.bottom = std::max(window.bottom, r.bottom);
    };
    for (const OffsetButton& b : menu->pictures) grow(ControlRect(b));
    grow(ControlRect(menu->quitOrBack));
    grow(ControlRect(menu->options));
    out.menuWindow = window;
    out.menuCampaignPage = ControlRect(menu->pictures[0]);
    out.menuCromagnon = ControlRect(menu->pictures[4]);
    out.menuLoadPage = ControlRect(menu->pictures[1]);
    out.menuLoadSaved = ControlRect(menu->pictures[8]);
    out.menuScenarios = ControlRect(menu->pictures[9]);
    out.menuOptions = ControlRect(menu->options);
    // From here on `menu` is not to be used; its rectangles are already copied into `out`.
    panels.CloseAllExcept(-1000);

    auto* options = dynamic_cast<OptionsScreen*>(panels.OpenPanel(PANEL_OPTIONS));
    if (!options) return std::nullopt;
    out.optionsPanel = PanelRect(*options);
    // The number in a name counts the controls that exist, not the array slots. If slot 1 of the
    // labels were null, the label in slot 2 would be called "label 1".
    int index = 0;
    for (const auto& c : options->labels)
        if (c) out.optionsControls.push_back({"label " + std::to_string(index++) + " \"" + c->GetText() + "\"",
                                              ControlRect(*c)});
    index = 0;
    for (const auto& c : options->toggles)
        if (c) out.optionsControls.push_back({"toggle " + std::to_string(index++) + " \"" + c->GetText() + "\"",
                                              ControlRect(*c)});
    index = 0;
    for (const auto& c : options->sliders)
        if (c) out.optionsControls.push_back({"slider " + std::to_string(index++), ControlRect(*c)});
    index = 0;
    for (const auto& c : options->buttons)
        if (c) out.optionsControls.push_back({"button " + std::to_string(index++), ControlRect(*c)});
    // A missing toggle is skipped, not treated as a failure, so `colourChoices` may hold fewer
    // than two boxes.
    for (const auto& c : {options->toggles[0].get(), options->toggles[1].get()}) {
        if (!c) continue;
        // The control's own rectangle is not used for the size: the width and height come from the
        // art frame of the unpressed toggle, set at the control's top left corner.
        const FrameRect box = GetUiArt().GetFrameRect(c->artId, c->normalFrame);
        const Rect r = ControlRect(*c);
        out.colourChoices.push_back(Rect{r.left, r.top, r.left + box.width, r.top + box.height});
    }
    if (!options->buttons[2]) return std::nullopt;
    out.optionsCancel = ControlRect(*options->buttons[2]);
    panels.CloseAllExcept(-1000);

    auto* side = dynamic_cast<SideBar*>(panels.OpenPanel(PANEL_SIDE_BAR));
    if (!side) return std::nullopt;
    out.sideBar = PanelRect(*side);
    // Taken before the title label is changed further down, so the picture shows the side bar as
    // it opens.
    out.sideBarDrawn = DrawOpenPanels(panels, parts_->surface);
    if (out.sideBarDrawn.empty()) return std::nullopt;
    auto* build = dynamic_cast<BuildPage*>(side->Page(1));
    if (!build || !build->buttons[1]) return std::nullopt;
    // Tab edges are inclusive while `Rect` ends just past the last pixel, hence the + 1: a tab
    // from 10 to 29 becomes 10 to 30, 20 pixels wide.
    out.buildTab = Rect{build->tabLeft, build->tabTop, build->tabRight + 1, build->tabBottom + 1};
    out.buildButton = ControlRect(*build->buttons[1]);
    for (const IconButton* button : build->buttons)
        if (button) out.buildButtons.push_back(ControlRect(*button));
    if (!build->nameLabel || !build->costLabel) return std::nullopt;
    out.buildName = ControlRect(*build->nameLabel);
    out.buildCost = ControlRect(*build->costLabel);
    const UiRect label = side->LabelRect(1);
    out.gameLabel = Rect{label.left, label.top, label.right, label.bottom};
    // Only the number of items and their ids are wanted here, so the list is asked for without
    // opening a menu and its position is left at zero.
    const std::vector<PopupItem> items = SideBar::MenuItems(1, GameKind{}, 0, 0, 0);
    out.gameMenuRows = int(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == POPUP_END_GAME) out.endGameRow = int(i);
    for (int i = 0; i < 4; ++i) {
        const SideBarPage* tab = side->Page(i);
        if (!tab) return std::nullopt;
        out.pageTabs.push_back(Rect{tab->tabLeft, tab->tabTop, tab->tabRight + 1, tab->tabBottom + 1});
    }
    auto* selection = dynamic_cast<SelectionInfoPage*>(side->Page(0));
    if (!selection) return std::nullopt;
    // The buttons follow the order of `kButtonJobs`, so `jobButtons[i]` belongs to job i. One
    // missing button ends the measuring, as a gap would shift those after it.
    for (size_t i = 0; i < SelectionInfoPage::kButtonJobs.size(); ++i) {
        if (!selection->buttons[i]) return std::nullopt;
        out.jobButtons.push_back(ControlRect(*selection->buttons[i]));
    }
    if (!selection->labels[0]) return std::nullopt;
    out.selectionTitle = ControlRect(*selection->labels[0]);
    for (int k = 0; k < 5; ++k) {
        if (!selection->pictures[size_t(k)]) return std::nullopt;
        out.statistics.push_back(ControlRect(*selection->pictures[size_t(k)]));
        // Relies on the five statistic names having consecutive text ids, in the same order as the
        // pictures. The title keeps the last name until the side bar is closed below.
        selection->labels[0]->SetText(GetText(ToUnderlying(TextId::FirstStatistic) + k));
        // The surface is blackened before each picture, so both the bar and the page are marked
        // for redraw; a panel that skipped its drawing would be missing from the picture.
        side->SetNeedsRedraw(1);
        selection->SetNeedsRedraw(1);
        out.statisticNames.push_back(DrawOpenPanels(panels, parts_->surface));
        if (out.statisticNames.back().empty()) return std::nullopt;
    }
    // Each menu's rows, as the menu itself tells a point's row.
    for (int menuNumber = 1; menuNumber <= 3; ++menuNumber) {
        const UiRect at = side->LabelRect(menuNumber);
        out.menuLabels.push_back(Rect{at.left, at.top, at.right, at.bottom});
        std::optional<std::vector<Rect>> rows = MenuRows(panels, *side, menuNumber, GameKind{});
        if (!rows) return std::nullopt;
        out.menuRows.push_back(*rows);
    }
    // A side bar without a minimap is accepted: `minimap` then keeps its default value.
    if (const MinimapPanel* map = side->Minimap()) out.minimap = PanelRect(*map);
    const auto& v = parts_->display.viewRect;
    out.view = Rect{v.left, v.top, v.right, v.bottom};
    panels.CloseAllExcept(-1000);
    return out;
}

// Reads the texts of all rows, picks the first one that contains `wanted`, and then finds where
// that row lies by probing the list. A `wanted` that matches nothing still gives a result, with
// `index` at -1.
std::optional<ChooserLayout> LayoutProbe::Chooser(bool savedGames, const std::string& wanted)
{
    PanelManager& panels = *parts_->panels;
    auto* chooser = dynamic_cast<SaveLoadScreen*>(
        panels.OpenPanel(savedGames ? PANEL_LOAD_GAME : PANEL_START_SCENARIO, &kCentredDialogRect));
    if (!chooser || !chooser->list || !chooser->actionButton) return std::nullopt;
    ChooserLayout out;
    out.panel = PanelRect(*chooser);
    out.ok = ControlRect(*chooser->actionButton);
    ListBox& list = *chooser->list;
    int found = -1;
    for (int i = 0; i < list.GetCount(); ++i) {
        // A null text is stored as an empty string instead of being skipped, so that `rows[i]`
        // stays the text of list row i.
        const char* text = list.GetItemText(i);
        out.rows.push_back(text ? text : "");
        // The first match is kept and later ones are ignored. "ISLAND" finds "Small Island"; an
        // empty `wanted` is ruled out first, since an empty string would be found in every row.
        if (found < 0 && !wanted.empty() && Lower(out.rows.back()).find(Lower(wanted)) != std::string::npos) found = i;
    }
    // A row's band, as the list itself tells a point's row.
    const Rect box = ControlRect(list);
    // Walks down the middle column of the list and notes the first and last line belonging to the
    // row. Hits from 120 to 137 give a band from 120 to 138; a row that is scrolled out of view
    // gives an empty rectangle.
    auto band = [&](int index) {
        int first = -1, last = -1;
        for (int y = box.top; y < box.bottom; ++y)
            if (list.RowAtPoint(CentreX(box), y) == index) {
                if (first < 0) first = y;
                last = y;
            }
        return first >= 0 ? Rect{box.left, first, box.right, last + 1} : Rect{};
    };
    // Must come before the selection below, which may scroll the list and move row 0 out of view.
    out.first = band(0);
    if (found >= 0) {
        out.rowText = out.rows[size_t(found)];
        out.index = found;
        // Selected, the list scrolls as far as it must to show the row.
        list.SetSelection(found);
        out.scrolled = list.topIndex > 0;
        // Measured after the scrolling, so the band is where the row lies now, while `first` tells
        // where row 0 lay before it.
        out.row = band(found);
    }
    panels.CloseAllExcept(-1000);
    return out;
}

// The scenario reader works on program-wide state, so this method sets that state up, reads the
// file, copies out the places and takes everything down again. It opens no panel.
std::optional<ScenarioPlaces> LayoutProbe::Scenario(const std::string& fileName)
{
    ObjectTypeServices services;
    services.DefinitionsDir = [this] { return folder_.string(); };
    ObjectTypeTable types(std::move(services));
    types.Reset();
    // The table is a local object that the program reaches through a global pointer, so it has to
    // be installed before the file is read and removed before this method returns.
    SetObjectTypeTable(&types);
    InstallGamestateMapHooks();
    GetScenarioRules().Reset();
    BuildGameRandomTable();
    ResetObjectIds();
    std::optional<ScenarioPlaces> out;
    GameFileState state;
    const Gamestate* gs = nullptr;
    const HexMap* map = nullptr;
    // The conditions run from left to right: the world and the map are fetched only after the file
    // was read, and `out` stays empty if one of them is missing.
    if (ReadScenario(folder_ / "scenario" / fileName, ScenarioReadOptions{}, state) && (gs = GetGamestate()) &&
        gs->objectList && (map = GetHexMap())) {
        ScenarioPlaces places;
        places.mapWidth = map->width, places.mapHeight = map->height;
        // `members` here counts every object of owner 1 and serves only as the divisor for the
        // average; `places.members` is the tribe's own count.
        int members = 0, colSum = 0, rowSum = 0;
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            const ScenarioPlaces::Place at{o->HexPosition.col, o->HexPosition.row, int(o->GetTypeIndex())};
            if (o->GetOwner() == 0 && o->GetCategory() == ObjectCategory::Dinosaur) places.animals.push_back(at);
            if (o->GetOwner() == 1) ++members, colSum += at.col, rowSum += at.row;
        }
        // The camp is the average position, rounded down by integer division: columns 10, 11 and
        // 13 give 34 / 3 = 11. It need not be a hex where anyone stands. Without objects of owner
        // 1 the division is skipped and the camp keeps its zeros.
        if (members > 0) places.camp = ScenarioPlaces::Place{colSum / members, rowSum / members, 0};
        if (const Tribe* tribe = gs->GetTribe(1)) places.members = tribe->CountMembers();
        out = places;
    }
    // Runs after a failed read too, as that may leave part of a world behind. The world goes
    // before the type table is uninstalled, so its objects are discarded while their types can
    // still be looked up.
    DiscardLoadedWorld();
    SetObjectTypeTable(nullptr);
    ResetObjectIds();
    GetScenarioRules().Reset();
    FreeGameRandomTable();
    return out;
}

// Gives the first row's place only, and nothing when no point of the list belongs to row 0.
std::optional<SaveLayout> LayoutProbe::SaveChooser()
{
    PanelManager& panels = *parts_->panels;
    auto* chooser = dynamic_cast<SaveLoadScreen*>(panels.OpenPanel(PANEL_SAVE_GAME, &kCentredDialogRect));
    if (!chooser || !chooser->list || !chooser->actionButton || !chooser->nameBox) return std::nullopt;
    SaveLayout out;
    out.panel = PanelRect(*chooser);
    out.ok = ControlRect(*chooser->actionButton);
    out.nameBox = ControlRect(*chooser->nameBox);
    ListBox& list = *chooser->list;
    const Rect box = ControlRect(list);
    const int x = CentreX(box);
    // The same downward walk as in the chooser above, for row 0 alone and with the list left
    // unscrolled.
    int first = -1, last = -1;
    for (int y = box.top; y < box.bottom; ++y)
        if (list.RowAtPoint(x, y) == 0) {
            if (first < 0) first = y;
            last = y;
        }
    if (first < 0) return std::nullopt;
    out.firstRow = Rect{box.left, first, box.right, last + 1};
    panels.CloseAllExcept(-1000);
    return out;
}

std::optional<MessageBoxLayout> LayoutProbe::MessageBox(const std::string& text, bool asking)
{
    PanelManager& panels = *parts_->panels;
    auto* box = dynamic_cast<ConfirmDialog*>(
        panels.OpenPanel(asking ? PANEL_CONFIRM : PANEL_MESSAGE_BOX, &kCentredDialogRect, text.c_str()));
    // A message box's one button, OK, is whichever of the two it made; a
    // box that asks has OK above.
    const TextButton* ok = box ? (box->upper ? box->upper.get() : box->lower.get()) : nullptr;
    // A box that failed to open leaves `ok` null, so this one test also guards the use of
    // `box->message` after it.
    if (!ok || !box->message) return std::nullopt;
    MessageBoxLayout out;
    out.panel = PanelRect(*box);
    out.ok = ControlRect(*ok);
    const Rect area = ControlRect(*box->message);
    // The label draws its lines from its top down, centred, breaking
    // between words: laid out with an open bottom, they show how far down
    // they reach.
    UiRect fitted{area.left, area.top, area.right, kOpenEdge};
    FitTextCentred(text.c_str(), fitted, box->message->font, TextAlignCentre);
    // Only the bottom edge is taken from the fitted rectangle; the other three stay those of the
    // label, so `text` spans the label's full width.
    out.text = Rect{area.left, area.top, area.right, fitted.bottom};
    out.drawn = DrawOpenPanels(panels, parts_->surface);
    panels.CloseAllExcept(-1000);
    // Tested after the panels are closed, so a failed drawing leaves no box open for the next
    // call.
    if (out.drawn.empty()) return std::nullopt;
    return out;
}

// Feeds the eight values to the fake services, opens the end screen, moves the clock past the
// count-up and draws. It returns a layout only if each row then reads exactly the figure asked
// for.
std::optional<EndScreenLayout> LayoutProbe::WonScreen(const std::array<uint32_t, 8>& shown, bool networkGame,
                                                      bool won)
{
    PanelManager& panels = *parts_->panels;
    FakeScreenServices& screens = parts_->screens;
    screens.gameRunning = true;
    screens.singleMachine = !networkGame;
    // The screen's own words, as the program shows them.
    std::vector<int32_t> ids = {ToUnderlying(TextId::GameWon),       ToUnderlying(TextId::GameLost),
                                ToUnderlying(TextId::BackToGameWon), ToUnderlying(TextId::BackToGameLost),
                                ToUnderlying(TextId::Quit),          ToUnderlying(TextId::NextMissionButton),
                                ToUnderlying(TextId::RestartButton), ToUnderlying(TextId::LoadGame)};
    for (int32_t row = 0; row < EndGameScreen::kRows; ++row) ids.push_back(ToUnderlying(TextId::FirstEndGameRow) + row);
    // A copy of the fake texts as they were. The program's own words are laid over them for this
    // screen only, and the copy is put back at the end.
    const std::map<int32_t, std::string> givenBefore = screens.texts;
    for (int32_t id : ids)
        if (const char* text = GetText(id)) screens.texts[id] = text;
    // `shown` follows the rows from the top: members first, then the four totals, then wood, stone
    // and mana.
    screens.statistics.members = int32_t(shown[0]);
    for (size_t i = 0; i < 4; ++i) screens.statistics.totals[i] = int32_t(shown[i + 1]);
    screens.statistics.wood = shown[5];
    screens.statistics.stone = shown[6];
    // The screen shows mana in hundreds: to make the row read 12, the services must hold 1200. The
    // comparison with `shown` below fails if the two disagree.
    screens.statistics.mana = shown[7] * 100;
    // The count-up runs on the services' clock: opened at 0, drawn once
    // its five seconds are over.
    screens.now = 0;
    auto* screen = dynamic_cast<EndGameScreen*>(panels.OpenPanel(won ? PANEL_WON : PANEL_LOST));
    std::optional<EndScreenLayout> out;
    if (screen) {
        screens.now = 60000;
        EndScreenLayout layout;
        layout.panel = PanelRect(*screen);
        for (const auto& value : screen->rowValues)
            if (value) layout.values.push_back(ControlRect(*value));
        if (screen->rightButton) layout.nextMission = ControlRect(*screen->rightButton);
        if (screen->leftButton) layout.back = ControlRect(*screen->leftButton);
        layout.drawn = DrawOpenPanels(panels, parts_->surface);
        // The picture is the reference of the totals only when every row
        // shows its total in plain figures: a count-up that stopped short
        // would stop short in the program too, and the two would agree.
        bool totalsShown = screen->rowValues.size() == shown.size();
        // Compares text, not numbers, after the drawing: a value of 1500 must read "1500", without
        // separators or signs. A missing row counts as a mismatch.
        for (size_t i = 0; totalsShown && i < shown.size(); ++i)
            totalsShown = screen->rowValues[i] && screen->rowValues[i]->GetText() == std::to_string(shown[i]);
        if (totalsShown && layout.values.size() == shown.size() && layout.nextMission.Width() > 0 &&
            !layout.drawn.empty())
            out = layout;
    }
    // The services are shared with the other probe methods, so the running flag, machine kind,
    // texts and clock are set back whether or not a layout was produced.
    panels.CloseAllExcept(-1000);
    screens.gameRunning = false;
    screens.singleMachine = true;
    screens.texts = givenBefore;
    screens.now = 0;
    return out;
}

std::optional<std::vector<PointerPixel>> LayoutProbe::NormalPointer()
{
    // The shape's frame and its offset from the pointer, as the game's own
    // cursor takes them; the picture drawn over black and over white: the
    // pixels alike in both are the ones it paints.
    MouseCursor cursor;
    cursor.SetShape(CursorShape::Normal);
    // The pointer is placed away from the surface's edges, leaving room for the picture should its
    // offset be negative.
    constexpr int kAt = 100;
    DrawnPanel over[2];
    for (int i = 0; i < 2; ++i) {
        DisplaySurface& surface = parts_->surface;
        if (!surface.Lock()) return std::nullopt;
        // Fills every byte, stride included: 0 makes each word 0x0000, black, and 0xFF makes it
        // 0xFFFF, white.
        std::memset(surface.GetPixels(), i == 0 ? 0 : 0xFF, size_t(surface.GetStride()) * kProbeHeight * 2);
        GetUiArt().DrawFrameClipped(&surface, cursor.artId, cursor.frame, FrameColours::Own, kAt + cursor.hotspotX,
                                    kAt + cursor.hotspotY, nullptr);
        over[i].resize(size_t(kProbeWidth) * kProbeHeight);
        for (int y = 0; y < kProbeHeight; ++y)
            std::memcpy(&over[i][size_t(y) * kProbeWidth],
                        surface.GetPixels() + size_t(y) * size_t(surface.GetStride()) * 2, size_t(kProbeWidth) * 2);
        surface.Unlock();
    }
    std::vector<PointerPixel> pixels;
    // Only the square that starts at the pointer and runs right and down is searched; offsets in
    // the result therefore lie between 0 and `kBoxSize` - 1.
    for (int y = kAt; y < kAt + MouseCursor::kBoxSize; ++y)
        for (int x = kAt; x < kAt + MouseCursor::kBoxSize; ++x) {
            const size_t i = size_t(y) * kProbeWidth + size_t(x);
            // An untouched pixel is 0x0000 in one picture and 0xFFFF in the other, while a painted
            // red one is 0xF800 in both. Black that the pointer paints is kept as well, with word
            // 0, which one picture alone could not tell from the background.
            if (over[0][i] == over[1][i]) pixels.push_back(PointerPixel{x - kAt, y - kAt, over[0][i]});
        }
    if (pixels.empty()) return std::nullopt;
    return pixels;
}

// Goes through the screens in the order a host and then a joining player meet them, copying the
// controls of each before it is closed.
std::optional<NetScreensLayout> LayoutProbe::NetScreens(const std::string& mapFile)
{
    PanelManager& panels = *parts_->panels;
    // The screens read and write the session's settings only; where they
    // put their controls does not depend on it.
    FakeNetSession session;
    session.hosting = true;
    parts_->screens.hostingTarget = &session.hosting;
    NetScreensLayout out;
    auto* menu = dynamic_cast<MainMenuScreen*>(panels.OpenPanel(PANEL_MAIN_MENU));
    if (!menu) return std::nullopt;
    out.multiplayerPage = ControlRect(menu->pictures[2]);
    out.host = ControlRect(menu->pictures[6]);
    out.join = ControlRect(menu->pictures[7]);
    panels.CloseAllExcept(-1000);

    auto* mode = dynamic_cast<NetModeScreen*>(panels.OpenPanel(PANEL_NET_MODE));
    if (!mode) return std::nullopt;
    out.directMode = ControlRect(mode->buttons[NetModeScreen::MODE_DIRECT]);
    panels.CloseAllExcept(-1000);

    // Set again because the screens opened so far can write to the session.
    session.hosting = true;
    auto* create = dynamic_cast<CreateGameScreen*>(panels.OpenPanel(PANEL_CREATE_GAME));
    if (!create || !create->buttons[CreateGameScreen::ACTION_SCENARIO] ||
        !create->buttons[CreateGameScreen::ACTION_CONTINUE])
        return std::nullopt;
    out.chooseMap = ControlRect(*create->buttons[CreateGameScreen::ACTION_SCENARIO]);
    out.createContinue = ControlRect(*create->buttons[CreateGameScreen::ACTION_CONTINUE]);
    panels.CloseAllExcept(-1000);

    auto* maps = dynamic_cast<NetScenarioScreen*>(panels.OpenPanel(PANEL_NET_SCENARIO));
    if (!maps) return std::nullopt;
    out.mapOk = ControlRect(maps->ok);
    const Rect listBox = ControlRect(maps->list);
    // Rows are matched by the file name they carry, letter case ignored, not by the text they
    // show. The list is not scrolled here, so a map below the visible rows also leaves `mapRow`
    // empty.
    for (int i = 0; i < maps->list.GetCount(); ++i) {
        auto* row = dynamic_cast<ScenarioListRow*>(maps->list.GetItem(i));
        if (!row || Lower(row->fileName) != Lower(mapFile)) continue;
        int first = -1, last = -1;
        for (int y = listBox.top; y < listBox.bottom; ++y)
            if (maps->list.RowAtPoint(CentreX(listBox), y) == i) {
                if (first < 0) first = y;
                last = y;
            }
        if (first >= 0) out.mapRow = Rect{listBox.left, first, listBox.right, last + 1};
    }
    panels.CloseAllExcept(-1000);

    // The remaining screens are opened with the session as a joining player's.
    session.hosting = false;
    auto* direct = dynamic_cast<DirectConnectScreen*>(panels.OpenPanel(PANEL_DIRECT_CONNECT));
    if (!direct) return std::nullopt;
    out.address = ControlRect(direct->address);
    out.directConnect = ControlRect(direct->buttons[DirectConnectScreen::BUTTON_CONNECT]);
    panels.CloseAllExcept(-1000);

    auto* connect = dynamic_cast<ConnectScreen*>(panels.OpenPanel(PANEL_CONNECT));
    if (!connect) return std::nullopt;
    out.name = ControlRect(connect->name);
    for (const OffsetButton& b : connect->colours) out.colours.push_back(ControlRect(b));
    for (const OffsetButton& b : connect->tribes) out.tribes.push_back(ControlRect(b));
    for (const OffsetButton& b : connect->religions) out.religions.push_back(ControlRect(b));
    out.connect = ControlRect(connect->buttons[ConnectScreen::ACTION_CONNECT]);
    panels.CloseAllExcept(-1000);

    auto* lobby = dynamic_cast<LobbyScreen*>(panels.OpenPanel(PANEL_LOBBY));
    if (!lobby) return std::nullopt;
    // Names are indexed from 1 but the icons from 0, so row r pairs `names[r]` with `tribeIcons[r
    // - 1]`. In the result all three lists start at 0.
    for (int r = 1; r <= LobbyScreen::kRows; ++r) {
        out.lobbyNames.push_back(ControlRect(lobby->names[size_t(r)]));
        out.lobbyTribes.push_back(ControlRect(lobby->tribeIcons[size_t(r - 1)]));
        out.lobbyReligions.push_back(ControlRect(lobby->religionIcons[size_t(r - 1)]));
    }
    out.add = ControlRect(lobby->buttons[LobbyScreen::ACTION_ADD]);
    out.start = ControlRect(lobby->buttons[LobbyScreen::ACTION_START]);
    panels.CloseAllExcept(-1000);
    parts_->screens.hostingTarget = nullptr;
    return out;
}

std::optional<GameMenuLayout> LayoutProbe::GameMenu(bool singleMachine, bool networked, bool held)
{
    GameKind kind;
    kind.singleMachine = singleMachine;
    kind.startedAsNetworkGame = networked;
    kind.held = held;
    return Menu(1, kind);
}

std::optional<HintLayout> LayoutProbe::Hint()
{
    PanelManager& panels = *parts_->panels;
    auto* hint = dynamic_cast<HintPanel*>(panels.OpenPanel(PANEL_HINT));
    std::optional<HintLayout> out;
    // All three controls must exist, and the drawing must succeed, before `out` is filled; either
    // way the panel is closed below.
    if (hint && hint->closeButton && hint->hintsBox && hint->text) {
        HintLayout layout;
        layout.panel = PanelRect(*hint);
        layout.close = ControlRect(*hint->closeButton);
        layout.tickBox = ControlRect(*hint->hintsBox);
        layout.text = ControlRect(*hint->text);
        layout.drawn = DrawOpenPanels(panels, parts_->surface);
        if (!layout.drawn.empty()) out = layout;
    }
    panels.CloseAllExcept(-1000);
    return out;
}

std::optional<DrawnPanel> LayoutProbe::MessageLine(const std::string& text)
{
    // The log keeps messages only where a game controller would.
    struct InGame final : InGameServices {
        InGame() { SetInGameServices(this); }
        ~InGame() override { SetInGameServices(nullptr); }
        bool ControllerExists() override { return true; }
    } inGame;
    PanelManager& panels = *parts_->panels;
    auto* log = dynamic_cast<MessageLogPanel*>(panels.OpenPanel(PANEL_MESSAGE_LOG));
    std::optional<DrawnPanel> out;
    if (log) {
        // The log is drawn once without a message and once with it, and the difference between the
        // two pictures isolates the message.
        const DrawnPanel empty = DrawOpenPanels(panels, parts_->surface);
        log->AddMapMessage(text, 0, 0);
        log->SetNeedsRedraw(1);
        DrawnPanel shown = DrawOpenPanels(panels, parts_->surface);
        if (!empty.empty() && shown.size() == empty.size()) {
            // A pixel alike in both pictures is blackened, so just those the message changed keep
            // their colour. `DrawnShare` skips black, which makes the result usable with it
            // whatever background lies under the line.
            for (size_t i = 0; i < shown.size(); ++i)
                if (shown[i] == empty[i]) shown[i] = 0;
            out = std::move(shown);
        }
    }
    panels.CloseAllExcept(-1000);
    return out;
}

std::optional<GameMenuLayout> LayoutProbe::SideBarMenu(int menuNumber) { return Menu(menuNumber, GameKind{}); }

// Opens a side bar of its own for each call, measures and draws the menu over it, and closes
// everything again. `GameMenu` and `SideBarMenu` differ only in the number and the kind they pass
// in.
std::optional<GameMenuLayout> LayoutProbe::Menu(int menuNumber, const GameKind& kind)
{
    PanelManager& panels = *parts_->panels;
    auto* side = dynamic_cast<SideBar*>(panels.OpenPanel(PANEL_SIDE_BAR));
    if (!side) return std::nullopt;
    GameMenuLayout out;
    std::optional<std::vector<Rect>> rows =
        MenuRows(panels, *side, menuNumber, kind, &out.box, &out.drawn, &parts_->surface);
    // Asked for with the same menu number and kind as the rows above, so item i here is row i
    // there. A menu without an end-game item leaves `endGame` at -1.
    const std::vector<PopupItem> items = SideBar::MenuItems(menuNumber, kind, 0, 0, 0);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == POPUP_END_GAME) out.endGame = int(i);
    panels.CloseAllExcept(-1000);
    if (!rows || out.drawn.empty()) return std::nullopt;
    out.rows = *rows;
    return out;
}

// Counts the lit pixels of the picture inside `area` and how many of them the frame shows in
// nearly the same colour: 300 matches out of 400 lit pixels give 0.75. Frame pixels that the
// picture leaves black have no influence.
double DrawnShare(const Frame& f, const DrawnPanel& drawn, const Rect& area)
{
    // A frame of another size cannot be compared pixel by pixel, and an empty picture from a
    // failed drawing ends here too; both count as no match.
    if (f.width != kProbeWidth || f.height != kProbeHeight || drawn.size() != f.pixels.size()) return 0;
    size_t lit = 0, same = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, kProbeHeight); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.right, kProbeWidth); ++x) {
            const uint16_t want = drawn[size_t(y) * kProbeWidth + size_t(x)];
            if (want == 0) continue;
            ++lit;
            const uint32_t p = f.At(x, y);
            // Cuts the frame's 8-bit channels down to 5, 6 and 5 bits. 0xFF8040 becomes red 31,
            // green 32 and blue 8, the same values that the word 0xFC08 holds.
            const int r = int(p >> 19 & 0x1F), g = int(p >> 10 & 0x3F), b = int(p >> 3 & 0x1F);
            // Green may differ by 2 because its 6-bit steps are half the size of the others. With
            // red 31 wanted, 30 still passes and 29 does not.
            if (std::abs(r - (want >> 11)) <= 1 && std::abs(g - (want >> 5 & 0x3F)) <= 2 && std::abs(b - (want & 0x1F)) <= 1)
                ++same;
        }
    // An area without lit pixels gives 0, which also avoids dividing by zero.
    return lit ? double(same) / double(lit) : 0.0;
}
