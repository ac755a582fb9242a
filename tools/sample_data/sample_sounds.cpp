#include "sample_sounds.h"

#include "audio/sound_manager.h"
#include "audio/sound_table.h"
#include "platform/riff_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRate = 22050;

// A small generator of our own, so the data is the same on every run.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1) {}
    double Next()
    {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

uint32_t Hash(const std::string& text)
{
    uint32_t h = 2166136261u;
    for (char c : text) h = (h ^ uint8_t(std::tolower(uint8_t(c)))) * 16777619u;
    return h;
}

platform::WaveFormat Format(uint16_t bits, uint32_t rate = kRate)
{
    return platform::WaveFormat::Pcm(rate, 1, bits);
}

// Samples in -1..1 as PCM bytes of 8 or 16 bits.
std::vector<uint8_t> Pcm(const std::vector<double>& samples, uint16_t bits)
{
    std::vector<uint8_t> out;
    out.reserve(samples.size() * bits / 8);
    for (double s : samples) {
        const double v = std::clamp(s, -1.0, 1.0);
        if (bits == 8) {
            out.push_back(uint8_t(std::lround(128.0 + v * 127.0)));
        } else {
            const auto w = uint16_t(int16_t(std::lround(v * 32000.0)));
            out.push_back(uint8_t(w));
            out.push_back(uint8_t(w >> 8));
        }
    }
    return out;
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) std::fprintf(stderr, "emberfall_sample_data: cannot write %s\n", path.c_str());
    return bool(out);
}

bool WriteWav(const fs::path& path, const std::vector<double>& samples, uint16_t bits, uint32_t rate = kRate)
{
    return WriteBytes(path, platform::WriteWave(Format(bits, rate), Pcm(samples, bits)));
}

// A voice: a buzzing tone with a pitch glide and two vowel-like resonances.
std::vector<double> Voice(uint32_t seed, double seconds)
{
    const double f0 = 110.0 + double(seed % 160);
    const double glide = (double((seed >> 8) % 100) - 50.0) / 100.0;
    const size_t n = size_t(seconds * kRate);
    std::vector<double> s(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double f = f0 * (1.0 + glide * t / seconds) * (1.0 + 0.02 * std::sin(2 * kPi * 5.5 * t));
        phase += 2 * kPi * f / kRate;
        double v = 0;
        for (int h = 1; h <= 12; ++h) {
            const double hf = f * h;
            const double formant = std::exp(-std::pow((hf - 700.0) / 250.0, 2)) +
                                   0.6 * std::exp(-std::pow((hf - 1200.0 - (seed % 600)) / 300.0, 2));
            v += (0.15 + formant) / h * std::sin(phase * h);
        }
        const double env = std::min(1.0, t / 0.03) * std::min(1.0, (seconds - t) / 0.08);
        s[i] = 0.45 * v * env;
    }
    return s;
}

// A briefing's narration: a voice speaking in phrases of a few syllables
// with pauses between them, long enough to read the briefing by. At a low
// rate and 8 bits, so that thirty of them stay small.
constexpr uint32_t kNarrationRate = 11025;
constexpr double kNarrationSeconds = 10.0;

std::vector<double> Narration(uint32_t seed)
{
    const double f0 = 100.0 + double(seed % 80);
    const size_t n = size_t(kNarrationSeconds * kNarrationRate);
    std::vector<double> s(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kNarrationRate;
        // Phrases of 2.2 s and pauses of 0.6 s; syllables of a quarter second.
        const double inPhrase = std::fmod(t, 2.8);
        const double syllable = inPhrase < 2.2 ? std::pow(std::sin(kPi * inPhrase / 0.275), 2) : 0.0;
        const double f = f0 * (1.0 + 0.15 * std::sin(2 * kPi * t / 2.8 + double(seed % 7))) *
                         (1.0 + 0.03 * std::sin(2 * kPi * 5.0 * t));
        phase += 2 * kPi * f / kNarrationRate;
        double v = 0;
        for (int h = 1; h <= 12 && f * h < kNarrationRate / 2.0; ++h) {
            const double hf = f * h;
            const double formant = std::exp(-std::pow((hf - 600.0 - 200.0 * syllable) / 250.0, 2)) +
                                   0.6 * std::exp(-std::pow((hf - 1100.0 - (seed % 500)) / 300.0, 2));
            v += (0.15 + formant) / h * std::sin(phase * h);
        }
        const double fade = std::min(1.0, t / 0.05) * std::min(1.0, (kNarrationSeconds - t) / 0.2);
        s[i] = 0.45 * v * syllable * fade;
    }
    return s;
}

// A knock, splash or whoosh: filtered noise with a quick decay.
std::vector<double> Effect(uint32_t seed, double seconds)
{
    Noise noise(seed);
    const double cutoff = 0.02 + double(seed % 60) / 100.0;
    const double decay = 4.0 + double((seed >> 6) % 20);
    const double tone = 60.0 + double((seed >> 12) % 200);
    const size_t n = size_t(seconds * kRate);
    std::vector<double> s(n);
    double low = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        low += cutoff * (noise.Next() - low);
        const double thump = std::sin(2 * kPi * tone * t) * std::exp(-t * 18.0);
        s[i] = (0.8 * low / std::sqrt(cutoff) * 0.5 + 0.5 * thump) * std::exp(-t * decay) * std::min(1.0, t / 0.005);
    }
    return s;
}

// A ritual's chime: a few bell partials ringing out.
std::vector<double> Chime(uint32_t seed, double seconds)
{
    const double base = 300.0 + double(seed % 400);
    const double ratios[] = {1.0, 2.76, 5.4, 8.93};
    const size_t n = size_t(seconds * kRate);
    std::vector<double> s(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (int k = 0; k < 4; ++k) v += std::sin(2 * kPi * base * ratios[k] * t) * std::exp(-t * (2.0 + k * 2.0)) / (k + 1);
        s[i] = 0.5 * v * std::min(1.0, t / 0.01);
    }
    return s;
}

std::vector<double> SoundFor(const std::string& file)
{
    const uint32_t seed = Hash(file);
    std::string lower = file;
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    if (lower.rfind("voice", 0) == 0) return Voice(seed, 0.35 + double(seed % 20) / 100.0);
    if (lower.rfind("magic", 0) == 0) return Chime(seed, 0.9);
    return Effect(seed, 0.25 + double(seed % 30) / 100.0);
}

std::string Slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A track: ambience is a drone under drifting wind; music adds a pentatonic
// tune and a drum. Victory rises, defeat falls.
std::vector<double> Track(int track, double seconds)
{
    const bool ambience = track == 1 || track == 3 || track == 5;
    Noise noise(uint32_t(track) * 77);
    const double root = 55.0 * std::pow(2.0, double(track % 5) / 12.0);
    const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const size_t n = size_t(seconds * kRate);
    std::vector<double> s(n);
    double wind = 0, phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        wind += 0.01 * (noise.Next() - wind);
        double v = 0.25 * std::sin(2 * kPi * root * t) + 0.15 * std::sin(2 * kPi * root * 1.5 * t + 0.3 * std::sin(t));
        v += wind * (0.6 + 0.4 * std::sin(2 * kPi * t / 7.0)) * 3.0;
        if (!ambience) {
            const double beat = track == 8 || track == 9 ? 0.3 : 0.4;
            const int step = int(t / beat);
            int degree = scale[(step * 5 + track * 3 + (step / 4)) % 8];
            if (track == 8) degree = scale[step % 8];
            if (track == 9) degree = scale[7 - step % 8] - 1;
            const double f = root * 4.0 * std::pow(2.0, degree / 12.0);
            phase += 2 * kPi * f / kRate;
            const double local = t - step * beat;
            v += 0.3 * std::sin(phase) * std::exp(-local * 3.0);
            if (step % 2 == 0) v += 0.35 * std::sin(2 * kPi * 70.0 * local) * std::exp(-local * 20.0);
        }
        const double env = std::min(1.0, t / 1.0) * std::min(1.0, (seconds - t) / 1.0);
        s[i] = 0.8 * v * env;
    }
    return s;
}

}  // namespace

bool WriteSampleSounds(const fs::path& folder)
{
    bool ok = true;
    for (int32_t id = 0; id < kSoundCount; ++id) {
        const SoundTableRow* row = FindSoundRow(id);
        if (!row) continue;
        for (const char* file : {row->first, row->second})
            if (file) ok = WriteWav(folder / "Sound" / "Effects" / Slashes(file), SoundFor(file), 16) && ok;
        if (row->reduced) ok = WriteWav(folder / "Sound" / "Effects8" / Slashes(row->reduced), SoundFor(row->reduced), 8) && ok;
    }
    for (int32_t track = 1; track <= 9; ++track) {
        const double seconds = track >= 8 ? 12.0 : 30.0;
        ok = WriteWav(folder / "16Bit" / SoundManager::MusicTrackFile(track), Track(track, seconds), 16) && ok;
    }
    return ok;
}

// ---- Movies ----

namespace {

struct Scene {
    uint32_t seed;
    int hue;      // 0 fire, 1 dusk, 2 green, 3 grey
    bool rising;  // sparks rise (else fall)
};

std::vector<uint32_t> Palette(int hue)
{
    std::vector<uint32_t> palette(256);
    for (int i = 0; i < 256; ++i) {
        int r = 0, g = 0, b = 0;
        switch (hue) {
        // Fire glows up to yellow, never white: white on a movie is the
        // game's own text, which the screen test looks for.
        case 0: r = std::min(255, i * 2), g = std::max(0, i * 2 - 200), b = std::max(0, i - 200) * 2; break;
        case 1: r = i, g = i / 2, b = std::min(255, 60 + i / 2); break;
        case 2: r = i / 3, g = std::min(255, i + 20), b = i / 3; break;
        default: r = g = b = i; break;
        }
        palette[size_t(i)] = uint32_t(std::min(r, 255) << 16 | std::min(g, 255) << 8 | std::min(b, 255));
    }
    return palette;
}

// One picture of palette indices, top row first.
std::vector<uint8_t> Picture(const Scene& scene, int frame, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> p(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) p[size_t(y) * width + x] = uint8_t(y * 90 / height);
    // A low sun and glowing sparks.
    const int cx = int(width) / 2, cy = int(height) * 3 / 4;
    for (int y = -30; y <= 30; ++y)
        for (int x = -30; x <= 30; ++x) {
            const int d = x * x + y * y;
            if (d > 900 || cy + y < 0 || cy + y >= int(height)) continue;
            p[size_t(cy + y) * width + size_t(cx + x)] = uint8_t(std::max<int>(p[size_t(cy + y) * width + size_t(cx + x)], 240 - d / 8));
        }
    for (int spark = 0; spark < 40; ++spark) {
        const uint32_t h = scene.seed * 31u + uint32_t(spark) * 7919u;
        const int x = int(h % width);
        const int travel = (int((h >> 8) % height) + frame * 6) % int(height);
        const int y = scene.rising ? int(height) - 1 - travel : travel;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= int(width) || py >= int(height)) continue;
                uint8_t& v = p[size_t(py) * width + size_t(px)];
                v = uint8_t(std::max<int>(v, 255 - (dx * dx + dy * dy) * 30));
            }
    }
    return p;
}

// The picture as an RLE8 frame: runs of one index per row, bottom row
// first, an end-of-line after each row and an end-of-picture at the end.
std::vector<uint8_t> Rle8(const std::vector<uint8_t>& picture, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> out;
    for (uint32_t r = height; r-- > 0;) {
        const uint8_t* row = picture.data() + size_t(r) * width;
        for (uint32_t x = 0; x < width;) {
            uint32_t run = 1;
            while (x + run < width && run < 255 && row[x + run] == row[x]) ++run;
            out.push_back(uint8_t(run));
            out.push_back(row[x]);
            x += run;
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(1);
    return out;
}

// A movie of `frames` frames. With `stillFrames` above 1 a new picture is
// coded only every that many frames and the frames between repeat it (an
// end-of-picture alone keeps the previous frame's picture): a slowly
// changing picture in a small file.
std::vector<uint8_t> Movie(const Scene& scene, int frames, uint32_t fps, const std::vector<double>* sound,
                           int stillFrames = 1)
{
    const uint32_t width = 320, height = 240;
    platform::AviSpec spec;
    spec.width = width;
    spec.height = height;
    spec.rate = fps;
    spec.videoFormat = platform::BitmapInfo(int32_t(width), int32_t(height), 8, 1, Palette(scene.hue), 0);
    for (int f = 0; f < frames; ++f) {
        if (f % stillFrames == 0)
            spec.frames.push_back(Rle8(Picture(scene, f / stillFrames, width, height), width, height));
        else
            spec.frames.push_back({0, 1});
    }
    if (sound) {
        spec.hasAudio = true;
        spec.audioFormat = Format(16);
        spec.audio = Pcm(*sound, 16);
    }
    return platform::WriteAvi(spec);
}

}  // namespace

bool WriteSampleMovies(const fs::path& folder)
{
    const fs::path avi = folder / "avi";
    bool ok = true;
    const std::vector<double> rumble = Track(5, 3.0);
    ok = WriteBytes(avi / "Boot.avi", Movie({1, 0, true}, 30, 10, &rumble)) && ok;
    const char* letters[] = {"n", "c", "s"};
    for (int tribe = 0; tribe < 3; ++tribe) {
        const std::vector<double> intro = Track(2 + tribe, 3.0);
        const std::vector<double> won = Track(8, 2.0), lost = Track(9, 2.0);
        const std::string letter = letters[tribe];
        ok = WriteBytes(avi / ("intro" + letter + ".avi"), Movie({uint32_t(10 + tribe), 1, true}, 30, 10, &intro)) && ok;
        ok = WriteBytes(avi / ("Victory " + letter + ".avi"), Movie({uint32_t(20 + tribe), 2, true}, 20, 10, &won)) && ok;
        ok = WriteBytes(avi / ("Defeat " + letter + ".avi"), Movie({uint32_t(30 + tribe), 3, false}, 20, 10, &lost)) && ok;
    }
    for (const char* prefix : {"neander", "cromag", "saurian"}) {
        for (int mission = 1; mission <= 10; ++mission) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02i", prefix, mission);
            const uint32_t seed = Hash(name);
            // The briefing shows as long as its narration lasts, looping its
            // movie at five frames a second: both last long enough to read
            // the briefing's text, the movie's sparks moving once a second.
            const int frames = int(kNarrationSeconds) * 5;
            ok = WriteBytes(avi / (std::string(name) + ".avi"), Movie({seed, int(seed % 3), true}, frames, 5, nullptr, 5)) && ok;
            ok = WriteWav(avi / "wav" / (std::string(name) + ".wav"), Narration(seed), 8, kNarrationRate) && ok;
        }
    }
    return ok;
}
