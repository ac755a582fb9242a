// Where the controls of the screens the test drives lie, taken from the
// game's own panel classes built with the same sample art the program
// reads: the test clicks where the game put a button, never at a guessed
// point. Nothing here drives the program; it only measures its layout.
#pragma once

#include "screen/frame.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct GameKind;

// A panel as the probe draws it alone: the whole 640 x 480 screen in 5-6-5
// words, black where the panel draws nothing.
using DrawnPanel = std::vector<uint16_t>;

struct NamedRect {
    std::string name;
    Rect rect;
};

struct ScreenLayout {
    // Main menu: its window box, and the buttons the script uses.
    Rect menuWindow;
    Rect menuLoadPage, menuLoadSaved, menuScenarios, menuOptions;
    // The campaign page's button, and the Cromagnon campaign's on that page.
    Rect menuCampaignPage, menuCromagnon;
    // Options: the panel and every control in it; the Cancel button.
    Rect optionsPanel, optionsCancel;
    std::vector<NamedRect> optionsControls;
    // The boxes of the two colour modes' choices (empty when the screen has
    // no colour row).
    std::vector<Rect> colourChoices;
    // Side bar: the whole strip, the page area and the build page's tab and
    // first building button.
    Rect sideBar, buildTab, buildButton;
    // Every button of the build page (0 removes the plans, 1.. buildings),
    // and its two labels: the building's name and its cost or refusal.
    std::vector<Rect> buildButtons;
    Rect buildName, buildCost;
    // The world view, and the side bar's "Game" menu label with the row of
    // its end-game item among the rows it shows in a game on one machine.
    Rect view, gameLabel;
    int gameMenuRows = 0, endGameRow = -1;
    // The tabs of the side bar's four pages (selection, build, research,
    // rituals), the selection page's seven job buttons (guard, hunt, gather,
    // build, research, pray, breed), and the rows of the side bar's three
    // menus (Game, Speed, Info) as a game on one machine shows them.
    std::vector<Rect> pageTabs;
    std::vector<Rect> jobButtons;
    // The selection page's five statistic pictures (strength, speed, smarts,
    // spirit, armour), its title line, and the side bar drawn with the title
    // showing each statistic's name alone, as the pointer on its picture
    // shows it where there is no figure to add.
    std::vector<Rect> statistics;
    Rect selectionTitle;
    std::vector<DrawnPanel> statisticNames;
    std::vector<Rect> menuLabels;
    std::vector<std::vector<Rect>> menuRows;
    // The side bar's minimap.
    Rect minimap;
    // The side bar drawn alone, as the game opens it.
    DrawnPanel sideBarDrawn;
};

// What a scenario file holds that the player meets on the map: its size in
// hexes, where the player's (slot 1) people start and where its animals
// stand.
struct ScenarioPlaces {
    struct Place {
        int col = 0, row = 0, type = 0;
    };
    int mapWidth = 0, mapHeight = 0;
    Place camp;
    // The player's tribe members as its tribe counts them (-1: no tribe).
    int members = -1;
    std::vector<Place> animals;
};

// Where a chooser row and its buttons lie.
struct ChooserLayout {
    Rect panel, row, ok;
    std::string rowText;
    std::vector<std::string> rows;
    // The wanted row's place in the list, and where it lies once the list
    // has scrolled to it; `first` is the first row's band, with the list at
    // its top. `scrolled` tells a row below the list's first page, which a
    // player brings into view from the first row with the Down key.
    int index = -1;
    bool scrolled = false;
    Rect first;
};

// Where the save chooser's first row, its name box and its OK button lie.
struct SaveLayout {
    Rect panel, firstRow, nameBox, ok;
};

// The centred message box with a given text: the box, its OK button and
// the height its text needs laid out in the box's width; and the box drawn.
struct MessageBoxLayout {
    Rect panel, ok, text;
    DrawnPanel drawn;
};

// The network set-up screens: where the buttons a host and a joining player
// press lie.
struct NetScreensLayout {
    // The main menu's multiplayer page button, and on that page host and join.
    Rect multiplayerPage, host, join;
    // The mode choice's direct connection.
    Rect directMode;
    // Create game: the map choice's button and Continue.
    Rect chooseMap, createContinue;
    // The map choice: the wanted map's row (empty when it is not listed) and OK.
    Rect mapRow, mapOk;
    // The direct connection: the address field and its connect button.
    Rect address, directConnect;
    // The connect screen: the name field, the colours, tribes and religions,
    // and its connect button.
    Rect name;
    std::vector<Rect> colours, tribes, religions;
    Rect connect;
    // The lobby: each row's name, tribe and religion icons (rows 1.. at
    // 0..), Add and Start.
    std::vector<Rect> lobbyNames, lobbyTribes, lobbyReligions;
    Rect add, start;
};

// The won screen with its count-up done: where its eight values lie, and
// the screen drawn with `shown` in them.
struct EndScreenLayout {
    Rect panel;
    std::vector<Rect> values;
    // The button that leads on: Next Mission on one machine, Quit in a
    // network game; and the one back to the game.
    Rect nextMission, back;
    DrawnPanel drawn;
};

// The hint box of the first mission's help: the box, its close button and
// check box, the area its hint text is written in, and the box drawn with no
// hint text (every hint shows the same outside the text's area).
struct HintLayout {
    Rect panel, close, tickBox, text;
    DrawnPanel drawn;
};

// The side bar's Game menu of a game of a kind: its rows as the menu tells a
// point's row, and which of them ends the game.
struct GameMenuLayout {
    std::vector<Rect> rows;
    int endGame = -1;
    // The open menu's box and its picture, the side bar drawn under it.
    Rect box;
    DrawnPanel drawn;
};

// One pixel the pointer's picture paints, relative to the pointer, in 5-6-5.
struct PointerPixel {
    int dx = 0, dy = 0;
    uint16_t word = 0;
};

class LayoutProbe {
public:
    // Reads the interface art of the data folder; false when it cannot.
    explicit LayoutProbe(const std::filesystem::path& dataFolder);
    ~LayoutProbe();
    bool Ready() const { return ready_; }

    // The fixed screens.
    std::optional<ScreenLayout> Screens();
    // The scenario chooser (`savedGames` false) or the Load Game page (true)
    // as the folder stands now, with the first row whose text holds `wanted`
    // (letter case ignored); no row when none does.
    std::optional<ChooserLayout> Chooser(bool savedGames, const std::string& wanted);
    // The places of the scenario file `fileName` in the data folder, read
    // as the program reads it; nothing when it cannot be read.
    std::optional<ScenarioPlaces> Scenario(const std::string& fileName);
    // The save chooser of the in-game menu.
    std::optional<SaveLayout> SaveChooser();
    // The centred message box showing `text` (with `asking`, the box that
    // asks before it acts: OK is its upper button); `text` is where its lines
    // lie once laid out in the box's message area.
    std::optional<MessageBoxLayout> MessageBox(const std::string& text, bool asking = false);
    // The network set-up screens, with the row of the map `mapFile` (a file
    // of the scenario folder) on the host's map choice.
    std::optional<NetScreensLayout> NetScreens(const std::string& mapFile);
    // The Game menu of a game on one machine or not, started by a network
    // game or not, and held where its network game ended or not.
    std::optional<GameMenuLayout> GameMenu(bool singleMachine, bool networked, bool held);
    // The won (or with `won` false the lost) screen once its eight values
    // show `shown`, top row first, of a game on one machine or of a network
    // game.
    std::optional<EndScreenLayout> WonScreen(const std::array<uint32_t, 8>& shown, bool networkGame = false,
                                             bool won = true);
    // The side bar's menu `menuNumber` (1 Game, 2 Speed, 3 Info) of a game on
    // one machine, laid out as the Game menu above.
    std::optional<GameMenuLayout> SideBarMenu(int menuNumber);
    // The hint box.
    std::optional<HintLayout> Hint();
    // The message log's line showing the map event `text`: the pixels that
    // tell it from the empty line (its icon and its letters), black
    // elsewhere.
    std::optional<DrawnPanel> MessageLine(const std::string& text);
    // The pixels the game's pointer paints in its normal shape.
    std::optional<std::vector<PointerPixel>> NormalPointer();

private:
    std::optional<GameMenuLayout> Menu(int menuNumber, const GameKind& kind);

    struct Parts;
    Parts* parts_ = nullptr;
    std::filesystem::path folder_;
    bool ready_ = false;
};

// The share (0..1) of the pixels of `area` that `drawn` lights (black there
// may be a panel's see-through part) which `f` shows in the same colour,
// each channel a step of 5-6-5 off at most: 1 where the panel is on the
// screen, whatever lies around it; 0 when nothing of `area` is lit.
double DrawnShare(const Frame& f, const DrawnPanel& drawn, const Rect& area);
// The message line, as the game lays it out.
constexpr Rect kLogLine{184, 464, 624, 480};

// The centre of a rectangle.
inline int CentreX(const Rect& r) { return (r.left + r.right) / 2; }
inline int CentreY(const Rect& r) { return (r.top + r.bottom) / 2; }
