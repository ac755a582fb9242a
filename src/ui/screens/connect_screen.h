// The connect screen (panel type 11): the last screen before the lobby, for
// the host and a joining player alike. The player types a name and picks a
// colour, a tribe and a religion among those the game allows; Connect then
// hosts (registering an Internet game, starting the server process, which
// opens the lobby once it answers) or joins (the typed or found address,
// enumerate, join, create the player, open the lobby).
#pragma once

#include "ui/toolkit/buttons.h"
#include "ui/toolkit/edit_box.h"
#include "ui/toolkit/text_label.h"
#include "ui/toolkit/ui_panel.h"
#include "world/race_id.h"
#include "world/religion_id.h"

#include <array>
#include <cstdint>
#include <optional>

struct NetGameSettings;

// Shows each tribe and religion button normal, chosen or unavailable by the
// allow flags of `settings`, first clearing a `race` or `religion` whose
// tribe or religion is not allowed. Whether any religion is allowed.
bool RefreshTribeAndReligionButtons(const NetGameSettings& settings, int32_t& race, int32_t& religion,
                                    std::array<OffsetButton, 3>& tribes, std::array<OffsetButton, 3>& religions);

class ConnectScreen : public UiPanel {
public:
    enum Action : int32_t {
        ACTION_BACK = 0,
        ACTION_CONNECT = 1,
        ACTION_LEAVE = 2,
        ACTION_TRIBE = 20,     // 20..22 Cromagnon, Neanderthal, Saurian
        ACTION_RELIGION = 23,  // 23..25 Sky, Earth, Death
        ACTION_COLOUR = 26,    // 26..29 colours 0..3
    };

    bool Create();
    void Draw(int32_t x, int32_t y, uint8_t buttonHeld, DisplaySurface* surface, uint8_t force,
              uint8_t passOn) override;
    int32_t OnLButtonUp(int32_t x, int32_t y, uint8_t outside) override;
    int32_t OnLButtonDown(int32_t x, int32_t y, uint8_t outside) override;
    // Keys go to the name field while the pointer is over it.
    int32_t OnKey(int32_t key, int32_t x, int32_t y, uint8_t passOn) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    // Session data now and then, the name, the arts of the choices and
    // whether Connect may be pressed.
    void RefreshControls();
    // -1 stay, -2 closed (another screen opened).
    int32_t Go(int32_t action);

    // The race and religion values of the tribe and religion buttons.
    static constexpr int32_t kRaces[3] = {ToUnderlying(RaceId::Cromagnon), ToUnderlying(RaceId::Neanderthal),
                                          ToUnderlying(RaceId::Saurian)};
    static constexpr int32_t kReligions[3] = {ToUnderlying(ReligionId::Sky), ToUnderlying(ReligionId::Earth),
                                              ToUnderlying(ReligionId::Death)};

    TextLabel title;
    TextLabel mapName;
    TextLabel nameCaption;
    EditBox name;
    TextLabel colourCaption;
    std::array<OffsetButton, 4> colours;
    TextLabel tribeCaption;
    std::array<OffsetButton, 3> tribes;
    TextLabel religionCaption;
    std::array<OffsetButton, 3> religions;
    std::array<TextButton, 3> buttons;  // Back, Connect, Leave

private:
    int32_t ConnectAsHost();
    int32_t ConnectAsGuest();
    // Rebuilds the session data of the slot table from the settings (host).
    void BuildSessionData();
    // Fetches the slot table now (a joining player), so that the colours
    // other players have taken since the last look show taken.
    void RefreshSessionData();

    std::optional<uint32_t> lastUpdate_;
};
