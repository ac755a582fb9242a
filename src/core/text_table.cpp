/*
 * Keeps one optional string per id in a table that loading fills and GetText hands out by pointer.
 * Loading opens the file once and looks up every id in it.
 */
#include "core/text_table.h"

#include "core/log.h"
#include "core/settings_access.h"

#include "platform/ini_file.h"

#include <array>
#include <optional>
#include <string>

namespace {

std::array<std::optional<std::string>, kTextCount> g_texts;

}  // namespace

bool LoadTextTableFrom(const std::filesystem::path& iniPath)
{
    // Cleared before the file is tried, so even a failed load ends the pointers GetText gave out.
    FreeTextTable();
    platform::IniFile file;
    if (!file.Load(iniPath)) {
        DebugPrintf("Cannot read %s: every text is empty.\n", iniPath.string().c_str());
        return false;
    }
    for (int32_t id = 0; id < kTextCount; ++id) {
        std::optional<std::string> value = file.Find(kTextSection, std::to_string(id));
        if (!value) continue;
        // Cut before expansion, which keeps the length, so no stored text exceeds the limit.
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

std::string TextOr(int32_t id, const char* builtIn)
{
    const char* text = GetText(id);
    return *text ? std::string(text) : std::string(builtIn ? builtIn : "");
}
