#include "objects/definitions_ini.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "core/log.h"
#include "core/settings_access.h"
#include "objects/object_type_id.h"
#include "objects/object_type_table.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "world/religion_id.h"

namespace {

// Number of item kinds the file covers (kind 30 has no keys).
constexpr int kFileItemKinds = kDefinedItemKindCount;
// Tribe members whose item kinds have damage and practice keys.

std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A whole decimal integer: blanks, an optional sign, digits, blanks. Nothing
// when anything else is present or the value does not fit in 32 bits.
std::optional<int64_t> ParseWholeInt(std::string_view text)
{
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t digits = 0;
    int64_t value = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT32_MAX) + 1) return std::nullopt;
    }
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (digits == 0 || i != n) return std::nullopt;
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

class DefinitionsReader {
public:
    explicit DefinitionsReader(const platform::IniFile& ini) : ini_(ini)
    {
        for (const std::string& s : ini.SectionNames()) sections_.insert(Lower(s));
    }

    bool HasSection(std::string_view section) const { return sections_.count(Lower(section)) != 0; }

    // Reads an integer key into an 8-bit field: a missing or empty key, or
    // one whose low 8 bits are 255, keeps the field; a value that is not a
    // number keeps it too, with a log line.
    void ReadByte(std::string_view section, std::string_view key, uint8_t& field) const
    {
        std::optional<int64_t> n = ReadNumber(section, key);
        if (!n) return;
        uint8_t low = uint8_t(uint32_t(int32_t(*n)) & 0xFF);
        if (low != 255) field = low;
    }

    // The same, but a value of 0 is refused: the speed decides whether an
    // object is mobile, which the file must not change.
    void ReadSpeed(std::string_view section, uint8_t& field) const
    {
        uint8_t value = field;
        ReadByte(section, "BaseSpeed", value);
        if (value == 0) {
            DebugPrintf("Definitions.ini: [%.40s] BaseSpeed 0 would make a mobile type fixed; built-in value kept.\n",
                        std::string(section).c_str());
            return;
        }
        field = value;
    }

    // A ritual cost: kept unless a number of 0 or more is given.
    void ReadCost(int ritual, int32_t& cost) const
    {
        std::string section = "RITUAL INFORMATION:" + std::to_string(ritual);
        std::optional<int64_t> n = ReadNumber(section, "COST");
        if (n && *n >= 0) cost = int32_t(*n);
    }

private:
    std::optional<int64_t> ReadNumber(std::string_view section, std::string_view key) const
    {
        std::optional<std::string> text = ini_.Find(section, key);
        if (!text || text->empty()) return std::nullopt;
        std::optional<int64_t> n = ParseWholeInt(*text);
        if (!n)
            DebugPrintf("Definitions.ini: [%.40s] %.40s = \"%.40s\" is not a number in range; built-in value kept.\n",
                        std::string(section).c_str(), std::string(key).c_str(), text->c_str());
        return n;
    }

    const platform::IniFile& ini_;
    std::set<std::string> sections_;
};

const char* ReligionName(uint8_t religion, std::string& scratch)
{
    switch (religion) {
    case ToUnderlying(ReligionId::Earth): return "EARTH";
    case ToUnderlying(ReligionId::Death): return "DEATH";
    case ToUnderlying(ReligionId::Sky): return "SKY";
    case ToUnderlying(ReligionId::All): return "ALL";
    default: scratch = std::to_string(religion); return scratch.c_str();
    }
}

}  // namespace

bool ReadDefinitionsFile(ObjectTypeTable& table, const std::filesystem::path& path)
{
    platform::IniFile ini;
    if (!ini.Load(path)) {
        // No file is no fault: the first start has none, and the game set-up
        // writes it. Only a file that is there and cannot be read is told.
        std::error_code error;
        if (std::filesystem::exists(path, error) || error)
            DebugPrintf("Definitions.ini: cannot read %s; built-in values kept.\n", path.string().c_str());
        return false;
    }
    std::optional<std::string> version = ini.Find("VERSION", "VERSION");
    if (!version || *version != kDefinitionsVersion) {
        DebugPrintf("Definitions.ini: version is not \"%s\"; built-in values kept.\n", kDefinitionsVersion);
        return false;
    }
    DefinitionsReader reader(ini);

    int missing = 0;
    std::string firstMissing;
    for (int type = 0; type < kObjectTypeCount; ++type) {
        ObjectType& t = table.Type(type);
        if (t.TypeName[0] == '\0') continue;
        std::string section(t.TypeName, strnlen(t.TypeName, sizeof t.TypeName));
        if (!reader.HasSection(section)) {
            if (missing++ == 0) firstMissing = section;
            continue;
        }
        reader.ReadByte(section, "BaseStrength", t.BaseStrength);
        if (t.BaseSpeed != 0) reader.ReadSpeed(section, t.BaseSpeed);
        reader.ReadByte(section, "BaseSmarts", t.BaseSmarts);
        reader.ReadByte(section, "BaseSpirit", t.BaseSpirit);
        reader.ReadByte(section, "BaseArmor", t.BaseArmor);
        reader.ReadByte(section, "FoodNeeded", t.FoodNeeded);
        if (type <= ObjectTypeId::SaurianShaman) {
            for (int kind = 0; kind < kFileItemKinds; ++kind) {
                if (t.ItemKinds[kind].MaxDamage == 0) continue;
                std::string name = table.ItemKindName(kind);
                reader.ReadByte(section, name + " Damage", t.ItemKinds[kind].MaxDamage);
                if (t.PracticeTime[kind] != 0)
                    reader.ReadByte(section, name + " PracticeTime", t.PracticeTime[kind]);
            }
        }
        if (t.TypeFlags.IsConstruction) {
            reader.ReadByte(section, "WoodNeeded", t.WoodNeeded);
            reader.ReadByte(section, "StoneNeeded", t.StoneNeeded);
            reader.ReadByte(section, "FoodProduced", t.FoodProduced);
        }
    }
    if (missing > 0)
        DebugPrintf("Definitions.ini: %d type sections missing (first [%s]); their built-in values kept.\n", missing,
                    firstMissing.c_str());
    // Technology costs come only from the technology table; a "Research
    // Cost" section, when a user adds one, has no effect.
    for (int r = 1; r < kRitualCount; ++r) reader.ReadCost(r, table.Ritual(r).Cost);
    return true;
}

bool WriteDefinitionsFile(const ObjectTypeTable& table, const std::filesystem::path& path)
{
    // Keys this writer does not give stay as they are, so start from the
    // file's current contents; a file that exists but cannot be read is left
    // alone rather than replaced by a partial copy.
    platform::IniFile ini;
    if (platform::FileExists(path) && !ini.Load(path)) {
        DebugPrintf("Definitions.ini: cannot read %s; not written.\n", path.string().c_str());
        return false;
    }
    ini.Set("VERSION", "VERSION", kDefinitionsVersion);

    bool ok = true;
    std::string failedSection, failedKey;
    auto put = [&](const std::string& section, const std::string& key, const std::string& value) {
        if (!ok) return;
        if (!ini.Set(section, key, value)) {
            ok = false;
            failedSection = section;
            failedKey = key;
        }
    };
    auto putInt = [&](const std::string& section, const std::string& key, int64_t value) {
        put(section, key, std::to_string(value));
    };

    for (int type = 0; type < kObjectTypeCount && ok; ++type) {
        const ObjectType& t = table.Type(type);
        if (t.TypeName[0] == '\0') continue;
        std::string section(t.TypeName, strnlen(t.TypeName, sizeof t.TypeName));
        putInt(section, "BaseStrength", t.BaseStrength);
        if (t.BaseSpeed != 0) putInt(section, "BaseSpeed", t.BaseSpeed);
        putInt(section, "BaseSmarts", t.BaseSmarts);
        putInt(section, "BaseSpirit", t.BaseSpirit);
        putInt(section, "BaseArmor", t.BaseArmor);
        putInt(section, "FoodNeeded", t.FoodNeeded);
        if (type <= ObjectTypeId::SaurianShaman) {
            for (int kind = 0; kind < kFileItemKinds; ++kind) {
                if (t.ItemKinds[kind].MaxDamage == 0) continue;
                std::string name = table.ItemKindName(kind);
                putInt(section, name + " Damage", t.ItemKinds[kind].MaxDamage);
                if (t.PracticeTime[kind] != 0) putInt(section, name + " PracticeTime", t.PracticeTime[kind]);
            }
        }
        if (t.TypeFlags.IsConstruction) {
            putInt(section, "WoodNeeded", t.WoodNeeded);
            putInt(section, "StoneNeeded", t.StoneNeeded);
            putInt(section, "FoodProduced", t.FoodProduced);
        }
    }
    const ObjectTypeServices& services = table.Services();
    for (int r = 1; r < kRitualCount && ok; ++r) {
        const RitualRecord& rec = table.Ritual(r);
        std::string section = "RITUAL INFORMATION:" + std::to_string(r);
        std::string scratch;
        // The name comes from the text table, which turns "\n" into line
        // breaks: it is written back in that form.
        put(section, "NAME", CollapseIniValue(services.RitualText ? services.RitualText(r) : std::string()));
        put(section, "TYPE", ReligionName(rec.Religion, scratch));
        putInt(section, "COST", rec.Cost);
    }

    if (!ok) {
        // The refused name may hold line breaks; keep the log line one line.
        for (std::string* text : {&failedSection, &failedKey})
            for (char& c : *text)
                if (static_cast<unsigned char>(c) < 0x20) c = '?';
        DebugPrintf("Definitions.ini: cannot write [%.40s] %.40s; file left unchanged.\n", failedSection.c_str(),
                    failedKey.c_str());
        return false;
    }
    if (!ini.Save(path)) {
        DebugPrintf("Definitions.ini: cannot write %s; file left unchanged.\n", path.string().c_str());
        return false;
    }
    return true;
}

void ApplyGameSetupDefinitions(ObjectTypeTable& table, bool networkGame)
{
    if (networkGame) {
        table.Reset();
        return;
    }
    table.ReadDefinitions();
    table.WriteDefinitions();
}

std::string ObjectTypeTable::DefinitionsPath() const
{
    std::string dir = services_.DefinitionsDir ? services_.DefinitionsDir() : std::string();
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    if (dir.empty()) return kDefinitionsFileName;
    return (std::filesystem::path(dir) / kDefinitionsFileName).string();
}

bool ObjectTypeTable::ReadDefinitions()
{
    // Every machine of a network game must play with the same figures, so a
    // local file never applies there.
    if (services_.IsNetworkGame && services_.IsNetworkGame()) {
        DebugPrint("Definitions.ini: not applied in a network game.\n");
        return false;
    }
    return ReadDefinitionsFile(*this, DefinitionsPath());
}

bool ObjectTypeTable::WriteDefinitions() { return WriteDefinitionsFile(*this, DefinitionsPath()); }
