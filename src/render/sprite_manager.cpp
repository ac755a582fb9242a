#include "render/sprite_manager.h"

namespace {
SpriteManager* g_spriteManager = nullptr;
}

SpriteManager::SpriteManager()
{
    g_spriteManager = this;
}

SpriteManager::~SpriteManager()
{
    if (g_spriteManager == this) g_spriteManager = nullptr;
}

SpriteManager* SpriteManager::Get()
{
    return g_spriteManager;
}
