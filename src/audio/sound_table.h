// The sound table: for each of the 162 sound ids its section name in
// "SoundLevel.ini", its first and second file and what the reduced sound set
// loads; the built-in levels, the blood sounds and the reduced set's
// redirections.
#pragma once

#include <cstdint>

#include "world/sound_id.h"

struct SoundTableRow {
    int16_t id;
    const char* section;  // null: no entry in SoundLevel.ini
    const char* first;    // null: no file in any set
    const char* second;   // null: none
    const char* reduced;  // what the reduced set loads; null: nothing
};

// The row of `id`, or null for an id with neither name nor file.
const SoundTableRow* FindSoundRow(int32_t id);
// The section name of `id` in SoundLevel.ini, or null.
const char* SoundSectionName(int32_t id);
// The level a stored 0 stands for.
int32_t DefaultSoundLevel(int32_t id);
// One of the nine deaths and cries of pain that need the blood switch.
bool IsBloodSoundId(int32_t id);

// Where a one-shot play of `id` goes in the reduced set: the id played and
// the attenuation added; false when it plays as asked.
struct SoundRedirect {
    int32_t played;
    int32_t added;
};
bool ReducedSetRedirect(int32_t id, SoundRedirect& out);
