// The Internet game list (panel type 34): the games the chosen list server
// knows, the details of the selected one and the way to join it. It asks
// the server for its games when it opens, once for the details of the game
// selected, and keeps the client's keep-alive going while it is shown.
// Everything from the list server is outside input: names are cut to their
// fields, and a game whose scenario is not a bare ".scn" name cannot be
// joined. Rows carry copies; the current game and server are keys.
#pragma once

#include "net/list_server_client.h"
#include "ui/screens/scrolled_list.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A game, or a state row (key -1) saying where the listing stands.
class GameListRow : public ListBoxItem {
public:
    explicit GameListRow(const char* text) : ListBoxItem(text) {}
    int32_t key = -1;
    uint8_t maxPlayers = 8;
    uint8_t players = 0;
};

// The scenario file a listed game names, when it is one this machine may
// look for: terminated inside its field, a bare name ending in ".scn".
std::optional<std::string> ListedScenarioName(const listserver::GameEntry& game);
// The details of a listed game: text 423 with the scenario's display name
// and the player counts, then a line for each tribe or religion the game
// does not allow and one for option bit 6; at most 999 characters.
std::string GameDetailsText(const listserver::GameEntry& game, const std::string& displayName);

class InternetGamesScreen : public UiPanel {
public:
    enum Action : int32_t {
        ACTION_SERVER_LIST = 0,
        ACTION_BACK = 4,
        ACTION_JOIN = 5,
        ACTION_LEAVE = 6,
        ACTION_REFRESH = 40,
    };
    enum Field : size_t {
        FIELD_SERVER = 0,
        FIELD_NOTICE = 1,
        FIELD_GAME = 2,
        FIELD_DETAILS = 3,
        BUTTON_BACK = 4,
        BUTTON_JOIN = 5,
        BUTTON_LEAVE = 6,
    };

    // Starts the list-server client when it is not running and asks the
    // chosen server for its games; false when a control cannot be made.
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // The list's keys; nothing else (Esc included) acts here.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // The selected row becomes the current game; join is enabled for a game
    // with room whose details arrived and name a usable scenario. Details
    // still missing are asked for once per selected game.
    void OnSelectionChanged();
    // Rebuilds the rows from the listing, and the scroll controls with them.
    void FillList();
    // Keep-alive, rows, selection and the four fields.
    void UpdateDetails();
    // 0 server list, 4 back, 5 join, 6 leave; anything else refreshes.
    int32_t DoAction(int32_t action);

    TextLabel title;
    TextLabel heading;
    std::array<TextButton, 7> buttons;
    ListBox list;
    ScrolledList scroll;

private:
    int32_t Join();
    // The game whose details were asked for last (-1 none).
    int32_t detailsAskedFor_ = -1;
};
