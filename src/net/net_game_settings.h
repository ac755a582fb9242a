// The choices of the multiplayer screens that the session keeps: tribes and
// religions allowed, names, the player's colour, race and religion, the
// address typed last and the serial link's values, stored in the settings
// under "\Network Settings".
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct NetGameSettings {
    // Cromagnon, Neanderthal, Saurian, Sky, Earth, Death.
    std::array<uint8_t, 6> allowed{1, 1, 1, 1, 1, 1};
    uint8_t count = 4;  // the scenario's player limit
    uint8_t maxPlayers = 4;
    std::string scenario;
    uint32_t scenarioSize = 0;  // low 32 bits of the scenario file's size
    std::string gameName;
    std::string thirdText;
    std::array<uint8_t, 8> slotOpen{1, 1, 1, 1, 1, 1, 1, 1};  // flag i: slot i + 1
    uint8_t effectsLevel = 1;
    std::array<int32_t, 2> reserved{};
    std::string playerName;
    int32_t colour = -1;
    int32_t race = -1;
    int32_t religion = -1;
    std::string address;
    // Serial port, baud, stop bits, parity, flow control.
    std::array<int32_t, 5> serial{};

    // Without serialOnly: every value to its default, then the stored ones;
    // always the five serial values. Missing values keep their defaults.
    void Load(bool serialOnly);
    void Save(bool serialOnly) const;
};
