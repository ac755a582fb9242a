// The names the text table gives to rituals, jobs, carried item kinds and
// object types: tables from each id to its text. They live beside the ids
// they map, above the text table, which knows no game enumeration. The
// look-ups take the stored 32-bit numbers and give "" or a fall-back text for
// a number outside their table.
#pragma once

#include <cstdint>

// Name of ritual 1..26; the placeholder text otherwise.
const char* GetRitualText(int32_t ritual);
// Name of a job, or of a group with mixed jobs; the fall-back job name for
// jobs outside the table.
const char* GetJobText(int32_t job);
// Name of a carried item kind 0..30 or of the empty-hand markers 200..202;
// the fall-back item name otherwise (kind 2 included).
const char* GetItemKindText(int32_t kind);
// Name of an object type; "" for types without one.
const char* GetObjectTypeText(int32_t type);
// Species of a unit type; "" otherwise.
const char* GetSpeciesText(int32_t type);
// Warrior name of unit types 0, 3 and 10; "" otherwise.
const char* GetWarriorText(int32_t type);
// Zombie name of unit types 0..5, 10, 11, 15, 16 and 17; "" otherwise.
const char* GetZombieText(int32_t type);
