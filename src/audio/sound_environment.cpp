/*
 * Answers the sound code's questions from the platform clock, the game state and the hex map, and
 * holds the environment in use. SetSoundEnvironment stores the caller's pointer without owning it,
 * so that object must outlive its use; storing null brings GetSoundEnvironment back to the static
 * neutral object.
 */
#include "audio/sound_environment.h"

#include "core/game_random.h"
#include "map/hex_map.h"
#include "platform/clock.h"
#include "platform/data_path.h"
#include "world/gamestate.h"

#include <atomic>

namespace {
SoundEnvironment g_neutral;
std::atomic<SoundEnvironment*> g_environment{nullptr};
}  // namespace

uint32_t SoundEnvironment::Now() const
{
    return platform::TimeMs();
}

bool SoundEnvironment::GamestateExists() const
{
    return GetGamestate() != nullptr;
}

bool SoundEnvironment::MapExists() const
{
    return GetHexMap() != nullptr;
}

int32_t SoundEnvironment::MapClimate() const
{
    const HexMap* map = GetHexMap();
    return map ? map->GetClimate() : 0;
}

int32_t SoundEnvironment::LocalRandom(int32_t min, int32_t max) const
{
    return ::LocalRandom(min, max);
}

std::optional<std::filesystem::path> SoundEnvironment::Resolve(const std::string& gamePath) const
{
    // An empty path would otherwise be indexed and resolved as the current folder.
    if (gamePath.empty()) return std::nullopt;
    if (gamePath[0] == '/') return platform::ResolvePath("/", gamePath);
    return platform::ResolvePath(".", gamePath);
}

SoundEnvironment& GetSoundEnvironment()
{
    SoundEnvironment* environment = g_environment.load();
    return environment ? *environment : g_neutral;
}

void SetSoundEnvironment(SoundEnvironment* environment)
{
    g_environment.store(environment);
}
