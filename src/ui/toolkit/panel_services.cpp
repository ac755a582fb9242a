/*
 * Gives panel code its way to the game state, sprites, sound, display, panel manager, pointer
 * shape and clock through one replaceable object. GetPanelServices answers the installed object,
 * or the base one defined here while none is set. The base methods look their subsystem up anew on
 * each call, so one that appears or goes away later is noticed. When it is absent they do nothing,
 * or answer false, null or a fixed position.
 */
#include "ui/toolkit/panel_services.h"

#include "audio/sound_manager.h"
#include "map/hex_map.h"
#include "platform/clock.h"
#include "render/display_manager.h"
#include "render/sprite_manager.h"
#include "ui/mouse_cursor.h"
#include "ui/toolkit/panel_manager.h"
#include "world/gamestate.h"

namespace {
PanelServices g_baseServices;
// Null stands for g_baseServices, so panel code gets a usable object before anything is installed.
PanelServices* g_services = nullptr;

// The world view's place on the screen without a display.
constexpr int32_t kWorldViewLeft = 176;
constexpr int32_t kWorldViewTop = 16;
}  // namespace

PanelServices& GetPanelServices()
{
    return g_services ? *g_services : g_baseServices;
}

void SetPanelServices(PanelServices* services)
{
    // Only the pointer is kept: the caller still owns the object and must install another, or
    // null, before destroying it.
    g_services = services;
}

bool PanelServices::GameExists()
{
    return GetGamestate() != nullptr;
}

void PanelServices::SetGameMode(uint8_t mode, bool force)
{
    if (Gamestate* state = GetGamestate()) state->SetMode(mode, force);
}

bool PanelServices::SpritesExist()
{
    return SpriteManager::Get() != nullptr;
}

bool PanelServices::SoundAndMapExist()
{
    return SoundManager::Get() != nullptr && GetHexMap() != nullptr;
}

void PanelServices::PlaySound(int32_t id, int32_t pitchOffset, int32_t volumeOffset)
{
    // Asks only for the sound manager; a caller that also depends on the map has to test
    // SoundAndMapExist first.
    if (SoundManager* sound = SoundManager::Get()) sound->PlaySound(id, pitchOffset, volumeOffset);
}

uint32_t PanelServices::NowMs()
{
    return platform::TimeMs();
}

bool PanelServices::DisplayExists()
{
    return DisplayManager::Get() != nullptr;
}

std::recursive_mutex* PanelServices::DisplayLock()
{
    DisplayManager* display = DisplayManager::Get();
    // Null means there is nothing to lock, so the caller must test the pointer before locking.
    return display ? &display->Lock() : nullptr;
}

void PanelServices::WorldViewOrigin(int32_t& left, int32_t& top)
{
    const DisplayManager* display = DisplayManager::Get();
    left = display ? display->viewRect.left : kWorldViewLeft;
    top = display ? display->viewRect.top : kWorldViewTop;
}

void PanelServices::MarkOverlayDirty(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (DisplayManager* display = DisplayManager::Get()) display->viewClip.grid.MarkDirty(left, top, right, bottom, true);
}

void PanelServices::RaiseBorderRefreshes()
{
    if (DisplayManager* display = DisplayManager::Get()) display->regionPresentRequests.fill(1);
}

void PanelServices::PresentSurface(UiPanel& panel, int32_t pointerX, int32_t pointerY)
{
    if (DisplayManager* display = DisplayManager::Get()) display->PresentSurface(panel, pointerX, pointerY);
}

void PanelServices::RequestPresent(int16_t type)
{
    if (PanelManager* panels = PanelManager::Get()) panels->PresentPanel(type);
}

void PanelServices::PointerPosition(int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
}

void PanelServices::ShowBoxPointer()
{
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->SetShape(CursorShape::Normal);
}
