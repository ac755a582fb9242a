/*
 * Carries out the screens' requests by passing them to the sound, pointer, display, session and
 * game objects. GetScreenServices returns the installed services or, when none are set, the base
 * object held here. Methods that depend on such an object look it up at each call and keep no
 * pointer, so it may come and go between calls. When it is absent, an action does nothing and a
 * question gets a fixed answer such as false, 0 or -1.
 */
#include "ui/screens/screen_services.h"

#include "audio/sound_manager.h"
#include "core/settings_access.h"
#include "core/text_table.h"
#include "net/connection_kind_id.h"
#include "net/list_server_client.h"
#include "net/net_session.h"
#include "platform/clock.h"
#include "platform/data_path.h"
#include "platform/ini_file.h"
#include "render/colour_tables.h"
#include "render/display_manager.h"
#include "ui/mouse_cursor.h"
#include "world/gamestate.h"
#include "world/tribe.h"
#include "files/game_info.h"

namespace {
ScreenServices g_baseServices;
// Not owned: the installed object must outlive its use here, or be replaced with null before it is
// destroyed.
ScreenServices* g_services = nullptr;
}  // namespace

ScreenServices& GetScreenServices()
{
    // Chosen anew at each call, so a reference kept by a caller does not follow a later
    // SetScreenServices.
    return g_services ? *g_services : g_baseServices;
}

void SetScreenServices(ScreenServices* services)
{
    g_services = services;
}

std::string ScreenServices::Text(int32_t id)
{
    return GetText(id);
}

void ScreenServices::PlaySound(int32_t sound)
{
    if (SoundManager* manager = SoundManager::Get()) manager->PlaySound(sound, 0, 0);
}

void ScreenServices::KeepMusicGoing()
{
    SoundManager* manager = SoundManager::Get();
    // The playing test makes repeated calls harmless: music already running is left alone.
    if (manager && !manager->IsMusicPlaying()) manager->StartMusicIfIdle(false, true);
}

void ScreenServices::ShowPointer()
{
    // The field is a flag and not a counter, so one call undoes any number of HidePointer calls.
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 0;
}

uint32_t ScreenServices::NowMs()
{
    return platform::TimeMs();
}

bool ScreenServices::LogoLoaded()
{
    const DisplayManager* display = DisplayManager::Get();
    return display && display->GetLogoBitmap() != nullptr;
}

bool ScreenServices::LoadLogo(int32_t which)
{
    DisplayManager* display = DisplayManager::Get();
    return display && display->LoadLogoBitmap(which);
}

void ScreenServices::DrawLogo(DisplaySurface* surface)
{
    if (DisplayManager* display = DisplayManager::Get()) display->DrawLogoBitmap(surface);
}

void ScreenServices::FreeLogo()
{
    if (DisplayManager* display = DisplayManager::Get()) display->FreeLogoBitmap();
}

std::optional<std::string> ScreenServices::ObjectivesValue(const char* section, const char* key)
{
    return IniReadString("objectives.ini", section, key);
}

bool ScreenServices::GameRunning()
{
    return GetGamestate() != nullptr;
}

int32_t ScreenServices::GameResult()
{
    const Gamestate* state = GetGamestate();
    // 0 also stands for no game at all; GameRunning tells the two apart.
    return state ? state->result : 0;
}

bool ScreenServices::NetworkUnavailable()
{
    return TheNetSession() == nullptr;
}

void ScreenServices::SetHosting(bool hosting)
{
    if (NetSession* session = TheNetSession()) session->SetHosting(hosting);
}

int32_t ScreenServices::DisableMetaserver()
{
    const std::string name = "ListServer.INI";
    // When the path cannot be resolved, the plain name is tried instead, and a setting that is not
    // found reads as 0.
    const std::filesystem::path file = platform::ResolvePath(".", name).value_or(name);
    return platform::IniGetInt(file, "BootSettings", "DisableMetaserver", 0);
}

bool ScreenServices::ListedHostGame(uint32_t& key)
{
    NetSession* session = TheNetSession();
    // `key` is written only on success; on false the caller's value is unchanged.
    if (!session || !session->hosting()) return false;
    listserver::ListServerClient& client = session->listServer();
    // The emptiness test must come before front(), which is undefined on an empty list.
    if (!client.Started() || client.Games().games.empty()) return false;
    key = client.Games().games.front().key;
    return true;
}

void ScreenServices::QueueGameEnded(uint32_t key)
{
    NetSession* session = TheNetSession();
    if (!session) return;
    listserver::ListServerClient& client = session->listServer();
    listserver::Packet* status = client.NewServerMessage(listserver::kGameStatus);
    // The highest index written below is 12, so the packet needs at least 13 bytes; a shorter one
    // is not queued.
    if (!status || status->data.size() < 13) return;
    // Writes the key lowest byte first, whatever the machine's byte order: 0x11223344 is stored as
    // 44 33 22 11 in bytes 8 to 11.
    for (size_t k = 0; k < 4; ++k) status->data[8 + k] = uint8_t(key >> (8 * k));
    status->data[12] = 128;
    client.QueueMessage(status);
}

void ScreenServices::FlushListServer()
{
    if (NetSession* session = TheNetSession()) session->listServer().FlushGameStatus();
}

void ScreenServices::ResetSession()
{
    NetSession* session = TheNetSession();
    if (!session) return;
    session->Reset(false);
    // Set after Reset, so that the connection kind and the hosting flag end up cleared whatever
    // Reset does with them.
    session->SetConnectionKind(ToUnderlying(ConnectionKindId::None));
    session->SetHosting(false);
}

int32_t ScreenServices::DisplayDepth()
{
    const DisplayManager* display = DisplayManager::Get();
    // Callers need to handle just two values: any depth other than 8 is reported as 16, as is a
    // missing display.
    return display && display->GetDepth() == 8 ? 8 : 16;
}

bool ScreenServices::Display565()
{
    const DisplayManager* display = DisplayManager::Get();
    // Without a display the answer is true, which matches the 16 that DisplayDepth gives then.
    return !display || !display->Is555();
}

bool ScreenServices::Palette(std::array<Rgb, 256>& out)
{
    const ColourTables* tables = ColourTables::Get();
    // `out` is left untouched on false, so the caller must not read colours from it then.
    if (!tables || tables->Mode() != 0) return false;
    const ColourTables::PaletteEntry* palette = tables->Palette();
    for (size_t i = 0; i < out.size(); ++i) out[i] = Rgb{palette[i].red, palette[i].green, palette[i].blue};
    return true;
}

void ScreenServices::HidePointer()
{
    if (MouseCursor* cursor = MouseCursor::Get()) cursor->hidden = 1;
}

void ScreenServices::StopMusic()
{
    if (SoundManager* manager = SoundManager::Get()) manager->StopMusic(true);
}

int32_t ScreenServices::MusicTrack()
{
    SoundManager* manager = SoundManager::Get();
    // The -1 keeps a missing sound manager apart from a track number of 0.
    return manager ? manager->GetMusicTrack() : -1;
}

bool ScreenServices::MusicPlaying()
{
    SoundManager* manager = SoundManager::Get();
    return manager && manager->IsMusicPlaying();
}

void ScreenServices::StartMusic(int32_t track)
{
    if (SoundManager* manager = SoundManager::Get()) manager->StartMusic(track);
}

std::string ScreenServices::CampaignMissionName(int32_t tribe, int32_t mission)
{
    std::string name;
    GetCampaignMissionName(tribe, mission, name, 260);
    return name;
}

bool ScreenServices::ReadEndStatistics(EndStatistics& out)
{
    Gamestate* state = GetGamestate();
    if (!state) return false;
    // Cleared before filling, so a player without a tribe or record shows zeros and not figures
    // from an earlier call. The result is still true then; false means only that no game exists,
    // and leaves `out` as it was.
    out = EndStatistics{};
    if (const Tribe* tribe = state->GetTribe(state->localPlayer)) out.members = tribe->CountMembers();
    if (const PlayerRecord* record = state->GetPlayerRecord(state->localPlayer)) {
        for (int i = 0; i < 4; ++i) out.totals[i] = record->GetTotal(i);
        out.wood = uint32_t(record->woodGathered);
        out.stone = uint32_t(record->stoneGathered);
        out.mana = uint32_t(record->manaGathered);
    }
    return true;
}

bool ScreenServices::SingleMachineSession()
{
    const NetSession* session = TheNetSession();
    return session && session->singleMachine();
}

bool ScreenServices::StartedAsNetworkGame()
{
    const Gamestate* state = GetGamestate();
    return state && state->startedAsNetworkGame != 0;
}

bool ScreenServices::BeganAsNetworkGame()
{
    const Gamestate* state = GetGamestate();
    return state && state->BeganAsNetworkGame();
}

bool ScreenServices::ServesNetworkGame()
{
    const NetSession* session = TheNetSession();
    // The session must be open and not single-machine, and a process number of 0 counts as a
    // server; only negative numbers mean none.
    return session && session->open() && !session->singleMachine() && session->serverProcess() >= 0;
}

void ScreenServices::SendLobbyEnd()
{
    if (NetSession* session = TheNetSession()) session->SendLobbyEnd();
}

void ScreenServices::LeaveNetworkGameAfterEndTest()
{
    if (NetSession* session = TheNetSession()) session->LeaveGameAfterEndTest();
}

void ScreenServices::RequestLoadChooser()
{
    // Only leaves a request in the game state; the chooser is not opened within this call, and
    // without a game the request is lost.
    if (Gamestate* state = GetGamestate()) state->loadScreenRequest = 1;
}
