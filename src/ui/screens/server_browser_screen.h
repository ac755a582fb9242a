// The game-server list (panel type 33): the list servers the metaserver
// named, to choose the one Internet games are registered with and listed
// by. It asks for the list when it opens and on F5, and goes back to the
// screen that opened it: create game when hosting, the Internet game list
// when joining. Rows carry copies of what they show; the current server is
// kept as a key, so no listing entry is held between calls.
#pragma once

#include "net/list_server_client.h"
#include "ui/screens/scrolled_list.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>

// A list server, or a state row (key -1) saying where the listing stands.
class ServerListRow : public ListBoxItem {
public:
    explicit ServerListRow(const char* text) : ListBoxItem(text) {}
    int32_t key = -1;
    listserver::AddressBlock address;
    uint8_t status = 0;
};

// The text of the state row a listing in `state` shows, -1 for none.
int32_t ListingStateText(int32_t state);

class ServerBrowserScreen : public UiPanel {
public:
    // False without a session, outside an Internet game (connection kind 0)
    // or when a control cannot be made. Asks for the server list when the
    // list-server client runs.
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // The list's keys; Enter chooses, Esc goes back, F5 asks again.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // Rebuilds the rows from the listing, and the scroll controls with them.
    void FillList();
    // The selected row becomes the current server; choose is enabled for a
    // server whose status is below 3.
    void OnSelectionChanged();
    // Makes the selected row's key the current server; false without one.
    bool ChooseSelected();

    TextButton choose;
    TextButton back;
    ListBox list;
    ScrolledList scroll;
    TextLabel title;
};
