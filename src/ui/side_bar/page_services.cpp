/*
 * Gives the side-bar pages one replaceable door to the panels, sounds, network and command rules.
 * A page calls GetPageServices for each request, and the answer comes from the installed object
 * or, when none is set, from the base one. The base methods look up the manager or session they
 * need on every call and hold no pointer to it. Where that lookup yields nothing, they return
 * false or zero or do nothing.
 */
#include "ui/side_bar/page_services.h"

#include "audio/sound_manager.h"
#include "net/command_sender.h"
#include "net/net_session.h"
#include "objects/base_object.h"
#include "objects/object_type_table.h"
#include "ui/command_vocabulary.h"
#include "ui/in_game/message_log_panel.h"
#include "ui/toolkit/panel_manager.h"
#include "ui/toolkit/panel_services.h"
#include "world/interface_link.h"
#include "world/sound_id.h"

namespace {
SideBarPageServices g_baseServices;
// Not owned: nothing here deletes it, so whoever installs an object must keep it alive until
// another one or null is set.
SideBarPageServices* g_services = nullptr;

// The zombie's own answer to an order.

}  // namespace

SideBarPageServices& GetPageServices()
{
    return g_services ? *g_services : g_baseServices;
}

void SetPageServices(SideBarPageServices* services)
{
    g_services = services;
}

void SideBarPageServices::PointerPosition(int32_t& x, int32_t& y)
{
    GetPanelServices().PointerPosition(x, y);
}

int32_t SideBarPageServices::SelectionCount()
{
    return GetInterfaceLink().SelectionCount();
}

int32_t SideBarPageServices::ModalCount()
{
    const PanelManager* panels = PanelManager::Get();
    return panels ? panels->ModalCount() : 0;
}

bool SideBarPageServices::CanTakeJob(BaseObject* object, int32_t job)
{
    return object && object->CanDoJob(job);
}

bool SideBarPageServices::CanTakeItem(BaseObject* object, int32_t item)
{
    return object && object->CanFetchItem(item);
}

int32_t SideBarPageServices::CommandForPageButton(int32_t button, BaseObject* object)
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::CommandForPageButton(button, object);
}

bool SideBarPageServices::IssueCommand(int32_t code, BaseObject* object)
{
    return ::IssueCommand(code, object, 0);
}

bool SideBarPageServices::SendGameMessage(const std::vector<uint8_t>& message)
{
    NetSession* session = TheNetSession();
    // No open session counts as a failed send, the same false as a refusal by the session itself.
    return session && session->SendGameMessage(message);
}

bool SideBarPageServices::SendDestroyObject(BaseObject* object)
{
    CommandSender* sender = GetCommandSender();
    return sender && sender->SendDestroyObject(object);
}

bool SideBarPageServices::SendCastSpell(BaseObject* caster, int32_t column, int32_t row, int32_t ritual,
                                        int32_t player)
{
    CommandSender* sender = GetCommandSender();
    return sender && sender->SendCastSpell(caster, column, row, ritual, player);
}

void SideBarPageServices::PlaySound(int32_t id)
{
    if (SoundManager* sound = SoundManager::Get()) sound->PlaySound(id, 0, 0);
}

void SideBarPageServices::PlayAcknowledgement(BaseObject* object)
{
    SoundManager* sound = SoundManager::Get();
    const ObjectTypeTable* types = GetObjectTypeTable();
    if (!sound || !object) return;
    // The zombie is tested before the type table, so its voice plays even when there is no table;
    // the other objects need the table for their sound.
    if (object->IsZombie()) sound->PlayVoice(ToUnderlying(SoundId::ZombieYes), object);
    else if (types) sound->PlayVoice(types->GetAcknowledgeSound(object->Type), object);
}

bool SideBarPageServices::MessageLogOpen()
{
    return FindMessageLog() != nullptr;
}

void SideBarPageServices::AddNoticeMessage(const char* text)
{
    // The notice is dropped, not kept for later, when no log is open.
    if (MessageLogPanel* log = FindMessageLog(); log && text) log->AddNoticeMessage(text);
}

bool SideBarPageServices::ChatLineActive()
{
    const MessageLogPanel* log = FindMessageLog();
    return log && log->ChatActive();
}

void SideBarPageServices::SendChatLine(int32_t player)
{
    if (MessageLogPanel* log = FindMessageLog()) log->SendChatLine(player);
}
