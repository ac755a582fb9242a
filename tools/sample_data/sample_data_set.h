// The whole sample data set: the texts, the sounds, music and movies, the art
// (sprites, palette, frame dictionary, logos), the terrain files, the scenarios
// with the whole campaign of each tribe, the objectives, mission help and
// credits files and the editor's height-map bitmap.
#pragma once

#include <filesystem>

// Writes the set into `folder` (made when missing); files already there are
// replaced. False when a file could not be written.
bool WriteSampleDataSet(const std::filesystem::path& folder);
