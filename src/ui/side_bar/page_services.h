// What the side-bar pages ask of the rest of the program: the game
// controller's quest flag and page-disabled bytes, the main window's pointer,
// placement mode and selection, the objects' job and item rules and the
// command vocabulary the command pop-up shares,
// the player commands and game messages the pages send, and the sounds they
// play. The base class reaches what lies at or below the views itself (the
// session, the command sender, the sound manager, the panel manager) and
// answers as if there were no game controller and no main window; the shell
// installs a subclass that adds them, and tests install recording fakes.
#pragma once

#include <cstdint>
#include <vector>

class BaseObject;

class SideBarPageServices {
public:
    virtual ~SideBarPageServices() = default;

    // ---- the game controller ----
    virtual bool ControllerExists() { return false; }
    // The quest flag of the scenario rules.
    virtual bool IsQuest() { return false; }
    // The three page-disabled bytes the world update sets.
    virtual bool BuildPageDisabled() { return false; }
    virtual bool ResearchPageDisabled() { return false; }
    virtual bool RitualPageDisabled() { return false; }

    // ---- the main window ----
    // The pointer's last screen position.
    virtual void PointerPosition(int32_t& x, int32_t& y);
    virtual bool PlacementMode() { return false; }
    // Shows (on) or ends the placement cursor of the Gamestate's placement
    // type, turning placement mode on or off.
    virtual void SetPlacementCursor(bool on) { (void)on; }
    // The primary selected object, or null (not held).
    virtual BaseObject* SelectedObject() { return nullptr; }
    // The number of selected objects.
    virtual int32_t SelectionCount();
    // The object under the screen point that an order could act on, or null
    // (not held).
    virtual BaseObject* PickObject(int32_t x, int32_t y)
    {
        (void)x, (void)y;
        return nullptr;
    }
    // The number of modal panels open.
    virtual int32_t ModalCount();

    // ---- object operations and the command vocabulary ----
    // Whether the object may be given the job (the item kind).
    virtual bool CanTakeJob(BaseObject* object, int32_t job);
    virtual bool CanTakeItem(BaseObject* object, int32_t item);
    // The command code of selection-page button 0..13 for the object; -1 none.
    virtual int32_t CommandForPageButton(int32_t button, BaseObject* object);
    // Issues the command to the object; true when it was sent, so that the
    // unit's voice answers.
    virtual bool IssueCommand(int32_t code, BaseObject* object);

    // ---- what the pages send ----
    // Hands a built game message to the session; false when none is open.
    virtual bool SendGameMessage(const std::vector<uint8_t>& message);
    virtual bool SendDestroyObject(BaseObject* object);
    virtual bool SendCastSpell(BaseObject* caster, int32_t column, int32_t row, int32_t ritual, int32_t player);

    // ---- the resource strip and the tribe list ----
    // The game controller's bytes that hide the food balance, the mana and
    // the research bar of the resource strip.
    virtual bool HidesFood() { return false; }
    virtual bool HidesMana() { return false; }
    virtual bool HidesResearch() { return false; }
    // The campaign's mission and tribe (0 without a game controller).
    virtual int32_t CampaignMission() { return 0; }
    virtual int32_t CampaignTribe() { return 0; }
    // Whether the message log is open, and a notice added to it.
    virtual bool MessageLogOpen();
    virtual void AddNoticeMessage(const char* text);
    // Whether the log's chat line is being typed, and sending it to one
    // player.
    virtual bool ChatLineActive();
    virtual void SendChatLine(int32_t player);

    // ---- sound ----
    virtual void PlaySound(int32_t id);
    // The object's acknowledgement voice (the zombie's own for a zombie).
    virtual void PlayAcknowledgement(BaseObject* object);
};

// The services in use: the base ones unless the shell or a test set others.
SideBarPageServices& GetPageServices();
// Sets the services (null returns to the base ones).
void SetPageServices(SideBarPageServices* services);
