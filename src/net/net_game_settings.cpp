/*
 * Loads and saves the network game settings as named values under one subkey. Load resets all but
 * the serial values to their defaults, lays the stored values over them and then replaces numbers
 * that are out of range. Save writes the same names and sizes, so the two must be changed
 * together. With serialOnly both handle just the serial values.
 */
#include "net/net_game_settings.h"

#include <vector>

#include "core/settings_access.h"
#include "world/race_id.h"
#include "world/religion_id.h"

namespace {

constexpr const char* kSubkey = "\\Network Settings";
// A name's position is its index into allowed, so a new order would attach stored flags to other
// entries.
constexpr const char* kAllowedNames[6] = {"Cromagnon", "Neanderthal", "Saurian", "Sky", "Earth", "Death"};
constexpr const char* kSerialNames[5] = {"Port", "Baud", "StopBits", "Parity", "Flow"};
// A stored text longer than this is not read.
constexpr uint32_t kTextMax = 1024;

// A text is read only when its length value (with the zero) is not 0; a
// failed read leaves the text empty.
void LoadText(const char* lengthName, const char* name, std::string& out)
{
    uint32_t length = 0;
    if (RegReadBinary(kSubkey, lengthName, &length, 4) != 4 || length == 0 || length > kTextMax) return;
    // One zero byte more than the stored length, so the text ends inside the buffer even if the
    // stored one has no closing zero.
    std::vector<char> buffer(length + 1, '\0');
    if (RegReadString(kSubkey, name, buffer.data(), length) == 0) return;
    out.assign(buffer.data());
}

void SaveText(const char* lengthName, const char* name, const std::string& text)
{
    if (text.empty()) return;
    // Counts the closing zero, as LoadText expects: "Sky" is stored with length 4.
    const uint32_t length = uint32_t(text.size() + 1);
    RegWriteBinary(kSubkey, lengthName, &length, 4);
    RegWriteString(kSubkey, name, text.c_str(), length);
}

void LoadI32(const char* name, int32_t& value)
{
    uint32_t v = 0;
    // A missing value or one of another size leaves the caller's default.
    if (RegReadBinary(kSubkey, name, &v, 4) == 4) value = int32_t(v);
}

}  // namespace

void NetGameSettings::Load(bool serialOnly)
{
    if (!serialOnly) {
        // Carried over the reset, so a serial value that is not stored keeps its present setting.
        const std::array<int32_t, 5> keepSerial = serial;
        *this = NetGameSettings{};
        serial = keepSerial;
        for (size_t i = 0; i < allowed.size(); ++i) RegReadBinary(kSubkey, kAllowedNames[i], &allowed[i], 1);
        LoadI32("Color", colour);
        LoadI32("Race", race);
        LoadI32("Religion", religion);
        RegReadBinary(kSubkey, "Effects", &effectsLevel, 1);
        // Values out of their ranges are taken as not chosen.
        for (uint8_t& flag : allowed) flag = flag ? 1 : 0;
        // A stored 8 becomes -1, while 0 to 7 are kept.
        if (colour < -1 || colour > 7) colour = -1;
        if (race != RaceId::Neanderthal && race != RaceId::Cromagnon && race != RaceId::Saurian) race = -1;
        if (!IsTribeReligion(religion)) religion = -1;
        // The fallback here is 1, not -1: both 0 and 4 become 1.
        if (effectsLevel < 1 || effectsLevel > 3) effectsLevel = 1;
        LoadText("GameNameLen", "GameName", gameName);
        LoadText("PlayerNameLen", "PlayerName", playerName);
        LoadText("AddressLen", "Address", address);
    }
    // The serial values are kept one byte each.
    for (size_t i = 0; i < serial.size(); ++i) {
        uint8_t b = 0;
        if (RegReadBinary(kSubkey, kSerialNames[i], &b, 1) == 1) serial[i] = b;
    }
}

void NetGameSettings::Save(bool serialOnly) const
{
    if (!serialOnly) {
        for (size_t i = 0; i < allowed.size(); ++i) RegWriteBinary(kSubkey, kAllowedNames[i], &allowed[i], 1);
        RegWriteBinary(kSubkey, "Effects", &effectsLevel, 1);
        // A value of -1 is written as 0xFFFFFFFF, and the cast in LoadI32 turns it back into -1.
        const uint32_t c = uint32_t(colour), r = uint32_t(race), g = uint32_t(religion);
        RegWriteBinary(kSubkey, "Color", &c, 4);
        RegWriteBinary(kSubkey, "Race", &r, 4);
        RegWriteBinary(kSubkey, "Religion", &g, 4);
        SaveText("GameNameLen", "GameName", gameName);
        SaveText("PlayerNameLen", "PlayerName", playerName);
        SaveText("AddressLen", "Address", address);
    }
    for (size_t i = 0; i < serial.size(); ++i) {
        const uint8_t b = uint8_t(serial[i]);
        RegWriteBinary(kSubkey, kSerialNames[i], &b, 1);
    }
}
