// Sounds, music and movies of our own for the sample data set: every sound
// effect file of the sound table in the full and the reduced set, the nine
// music and ambience tracks, the movies the game flow opens (with sound) and
// the narration of every campaign mission. All synthesised here.
#pragma once

#include <filesystem>

// Writes the effects under "Sound/Effects" and "Sound/Effects8" and the
// music under "16Bit". False when a file could not be written.
bool WriteSampleSounds(const std::filesystem::path& folder);

// Writes the movies and narrations under "avi". False when a file could not
// be written.
bool WriteSampleMovies(const std::filesystem::path& folder);
