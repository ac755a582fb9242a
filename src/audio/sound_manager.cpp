#include "audio/sound_manager.h"

namespace {
SoundManager* g_soundManager = nullptr;
}

SoundManager::SoundManager()
{
    g_soundManager = this;
}

SoundManager::~SoundManager()
{
    if (g_soundManager == this) g_soundManager = nullptr;
}

SoundManager* SoundManager::Get()
{
    return g_soundManager;
}
