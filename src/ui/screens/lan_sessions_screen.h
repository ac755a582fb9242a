// The LAN session list (panel type 44): the sessions a search of the local
// network found, to pick one and join it. The direct connection screen opens
// it after a search that found any; back returns there. Each row keeps its
// own copy of the session it shows, so no row points into a list the
// session may empty.
#pragma once

#include "platform/session_transport.h"
#include "ui/screens/scrolled_list.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/list_box.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"

#include <cstdint>
#include <optional>

// A found session: its name as the row's text.
class LanSessionRow : public ListBoxItem {
public:
    explicit LanSessionRow(const platform::SessionDesc& found) : ListBoxItem(found.name.c_str()), session(found) {}
    // Empty: a row that cannot be joined.
    std::optional<platform::SessionDesc> session;
};

class LanSessionsScreen : public UiPanel {
public:
    // False without a session, when the connection kind is not the LAN
    // search (4), or when a control cannot be made.
    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // Keys reach the list only while the pointer is over it or its bar.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // One row per session the search found, in the order found.
    void FillSessionList();
    // Greys join unless the selected row holds a session.
    void UpdateJoinButton();

    TextButton join;
    TextButton back;
    ListBox list;
    ScrolledList scroll;
    TextLabel title;
};
