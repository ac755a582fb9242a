// A campaign mission's briefing files for the flow's tests: a movie of a few
// frames (the briefing loops it) and a silent narration, whose end ends the
// briefing.
#pragma once

#include "platform/riff_writer.h"
#include "platform/temp_dir.h"

#include <string>
#include <vector>

// Writes "avi/NAME.avi" and "avi/wav/NAME.wav" (a narration of `seconds`)
// under the test's folder.
inline void WriteBriefingFiles(const TempDir& dir, const std::string& name, double seconds)
{
    platform::AviSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.rate = 5;
    spec.videoFormat = platform::BitmapInfo(4, 2, 8, 0, std::vector<uint32_t>(256, 0), 8);
    for (int k = 0; k < 3; ++k) spec.frames.push_back(std::vector<uint8_t>(8, uint8_t(k)));
    const std::vector<uint8_t> movie = platform::WriteAvi(spec);
    dir.Write("avi/" + name + ".avi", std::string(movie.begin(), movie.end()));
    const platform::WaveFormat format = platform::WaveFormat::Pcm(22050, 1, 16);
    const std::vector<uint8_t> samples(size_t(seconds * 22050) * 2, 0);
    const std::vector<uint8_t> narration = platform::WriteWave(format, samples);
    dir.Write("avi/wav/" + name + ".wav", std::string(narration.begin(), narration.end()));
}
