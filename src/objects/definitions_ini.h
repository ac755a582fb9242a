// "Definitions.ini": the balance figures of the object types that a player or
// designer may override without rebuilding the program (base statistics,
// food, weapon damages and practice times of the tribe members, building
// costs and yields, ritual costs). Integer values keep only their low 8 bits
// and 255 means "keep the built-in value".
#pragma once

#include <filesystem>

class ObjectTypeTable;

inline constexpr const char* kDefinitionsFileName = "Definitions.ini";
inline constexpr const char* kDefinitionsVersion = "Release 1.2";

// Applies the file at `path` to the table. False, with nothing changed, when
// the version is missing or different. Malformed values keep the built-in
// value and are logged.
bool ReadDefinitionsFile(ObjectTypeTable& table, const std::filesystem::path& path);

// Writes the table's current figures to `path`, keeping every other key and
// section already in the file. The file is replaced whole or not at all.
bool WriteDefinitionsFile(const ObjectTypeTable& table, const std::filesystem::path& path);

// What the game set-up does with the table: in a network game only the
// built-in values (every machine must play with the same figures); on a
// single machine the file is applied to the current table and written back.
void ApplyGameSetupDefinitions(ObjectTypeTable& table, bool networkGame);
