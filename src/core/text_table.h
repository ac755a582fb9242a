// The texts the program shows to the player, looked up by id 0..589 from
// section "Text" of "text.ini" in ProgramDir. The names of the game's
// enumerations (rituals, jobs, item kinds, object types) are looked up through
// objects/object_texts.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

constexpr int32_t kTextCount = 590;
constexpr const char* kTextFileName = "text.ini";
constexpr const char* kTextSection = "Text";

// Empties the table and loads it from ProgramDir (start-up).
void ReloadTextTable();
// Reads every id 0..589 from "text.ini" in ProgramDir; a missing or empty
// value leaves the id without text.
void LoadTextTable();
// LoadTextTable from the given file. False (one log line, every text empty)
// when the file cannot be read.
bool LoadTextTableFrom(const std::filesystem::path& iniPath);
// Frees every text.
void FreeTextTable();

// The text of `id`; "" for an id outside 0..589 or without text. Never null;
// valid until the table is freed or loaded again. Any thread once loaded.
const char* GetText(int32_t id);
// The text of `id`, or `builtIn` when the table has none (an older or
// incomplete text file): for notices that must never show an empty box.
std::string TextOr(int32_t id, const char* builtIn);
