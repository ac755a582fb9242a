// The texts the program shows to the player, looked up by id 0..589 from
// section "Text" of "text.ini" in ProgramDir, and the tables that map game
// enumerations (rituals, jobs, item kinds, object types) to text ids.
#pragma once

#include <cstdint>
#include <filesystem>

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

// Name of ritual 1..26; text 108 otherwise.
const char* GetRitualText(int32_t ritual);
// Name of a job code; text 2 for jobs outside the table.
const char* GetJobText(int32_t job);
// Name of a carried item kind 0..30 or of the markers 200..202; text 148
// otherwise (kind 2 included).
const char* GetItemKindText(int32_t kind);
// Name of an object type; "" for types without one.
const char* GetObjectTypeText(int32_t type);
// Species of a unit type; "" otherwise.
const char* GetSpeciesText(int32_t type);
// Warrior name of unit types 0, 3 and 10; "" otherwise.
const char* GetWarriorText(int32_t type);
// Zombie name of unit types 0..5, 10, 11, 15, 16 and 17; "" otherwise.
const char* GetZombieText(int32_t type);
