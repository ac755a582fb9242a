#include "core/text_table.h"

#include "core/log.h"
#include "core/settings_access.h"

#include "platform/ini_file.h"

#include <array>
#include <optional>
#include <string>

namespace {

std::array<std::optional<std::string>, kTextCount> g_texts;

struct IdPair {
    int32_t key;
    int32_t textId;
};

template <size_t N>
const char* LookUp(const IdPair (&table)[N], int32_t key, int32_t fallbackText)
{
    for (const IdPair& p : table)
        if (p.key == key) return GetText(p.textId);
    return fallbackText < 0 ? "" : GetText(fallbackText);
}

const IdPair kRitualTexts[] = {
    {1, 45},   {2, 46},   {3, 47},   {4, 183},  {5, 84},   {6, 219},  {7, 220},  {8, 42},   {9, 230},
    {10, 235}, {11, 231}, {12, 234}, {13, 226}, {14, 222}, {15, 225}, {16, 228}, {17, 227}, {18, 229},
    {19, 241}, {20, 240}, {21, 247}, {22, 248}, {23, 246}, {24, 223}, {25, 245}, {26, 224},
};

const IdPair kJobTexts[] = {
    {0, 20}, {1, 4}, {2, 5}, {7, 7}, {9, 6}, {11, 1}, {14, 0}, {15, 551}, {17, 150}, {-1, 146},
};

const IdPair kItemKindTexts[] = {
    {0, 21},   {1, 9},    {3, 15},   {4, 13},   {5, 12},   {6, 179},  {7, 11},   {8, 10},
    {9, 180},  {10, 14},  {11, 181}, {12, 213}, {13, 19},  {14, 17},  {15, 18},  {16, 16},
    {17, 35},  {18, 253}, {19, 185}, {20, 34},  {21, 254}, {22, 255}, {23, 258}, {24, 187},
    {25, 188}, {26, 189}, {27, 190}, {28, 191}, {29, 192}, {30, 193}, {200, 195}, {201, 194},
    {202, 196},
};

const IdPair kObjectTypeTexts[] = {
    {0, 498},   {1, 499},   {2, 500},   {3, 501},   {4, 502},   {5, 503},   {10, 504},  {11, 505},
    {15, 506},  {16, 507},  {17, 508},  {18, 509},  {20, 510},  {21, 224},  {30, 78},   {31, 79},
    {32, 80},   {33, 96},   {34, 95},   {40, 511},  {41, 512},  {42, 513},  {43, 514},  {44, 515},
    {45, 516},  {46, 517},  {47, 518},  {48, 519},  {50, 71},   {51, 74},   {52, 82},   {53, 76},
    {54, 89},   {55, 91},   {56, 90},   {57, 97},   {61, 520},  {62, 521},  {63, 522},  {65, 523},
    {66, 524},  {67, 525},  {69, 526},  {70, 527},  {71, 528},  {80, 330},  {81, 94},   {82, 221},
    {100, 529}, {101, 530}, {102, 531},
};

const IdPair kSpeciesTexts[] = {
    {0, 576}, {1, 576}, {2, 576}, {3, 577}, {4, 577}, {5, 577}, {10, 578}, {11, 578}, {15, 579}, {16, 580}, {17, 581},
};

const IdPair kWarriorTexts[] = {{0, 582}, {3, 583}, {10, 584}};

const IdPair kZombieTexts[] = {{0, 576},  {1, 576},  {2, 576},  {3, 577},  {4, 577},  {5, 577},
                               {10, 578}, {11, 578}, {15, 579}, {16, 580}, {17, 581}};

}  // namespace

bool LoadTextTableFrom(const std::filesystem::path& iniPath)
{
    FreeTextTable();
    platform::IniFile file;
    if (!file.Load(iniPath)) {
        DebugPrintf("Cannot read %s: every text is empty.\n", iniPath.string().c_str());
        return false;
    }
    for (int32_t id = 0; id < kTextCount; ++id) {
        std::optional<std::string> value = file.Find(kTextSection, std::to_string(id));
        if (!value) continue;
        if (value->size() > kIniValueMax) value->resize(kIniValueMax);
        g_texts[id] = ExpandIniValue(std::move(*value));
    }
    return true;
}

void FreeTextTable()
{
    for (auto& text : g_texts) text.reset();
}

const char* GetText(int32_t id)
{
    if (id < 0 || id >= kTextCount || !g_texts[id]) return "";
    return g_texts[id]->c_str();
}

const char* GetRitualText(int32_t ritual)
{
    return LookUp(kRitualTexts, ritual, 108);
}

const char* GetJobText(int32_t job)
{
    return LookUp(kJobTexts, job, 2);
}

const char* GetItemKindText(int32_t kind)
{
    return LookUp(kItemKindTexts, kind, 148);
}

const char* GetObjectTypeText(int32_t type)
{
    return LookUp(kObjectTypeTexts, type, -1);
}

const char* GetSpeciesText(int32_t type)
{
    return LookUp(kSpeciesTexts, type, -1);
}

const char* GetWarriorText(int32_t type)
{
    return LookUp(kWarriorTexts, type, -1);
}

const char* GetZombieText(int32_t type)
{
    return LookUp(kZombieTexts, type, -1);
}
