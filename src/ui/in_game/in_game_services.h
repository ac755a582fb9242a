// What the side bar, the minimap, the message log and the hint dialog ask of
// the rest of the program beyond what the side-bar pages already ask (see
// page_services.h): the main window's view jump, placement mode and timed
// hints, the game controller's message settings and game speed, the move
// order of a minimap click, the session's kind of game and the clock. The
// base class reaches what lies at or below the views itself (the command
// sender, the session, the clock) and answers as if there were no game
// controller and no main window; the shell installs a subclass that adds
// them, and tests install recording fakes.
#pragma once

#include <cstdint>

class BaseObject;

// The message-log settings of the game controller.
struct MessageLogSettings {
    int32_t showType[4] = {1, 1, 1, 1};  // 0 not shown, 1 kept, 2 until the next message
    int32_t maxMessages = 20;
    uint8_t autoHelp = 1;
};

class InGameServices {
public:
    virtual ~InGameServices() = default;

    // ---- the main window ----
    virtual bool MainWindowExists() { return false; }
    // Centres the world view on the hex at its ground height (30 off the map).
    virtual bool CentreViewOnHexAt(int32_t column, int32_t row)
    {
        (void)column, (void)row;
        return false;
    }
    virtual void ClearPlacementMode() {}
    // The main window's switch of the timed hints.
    virtual bool TimedHintsOn() { return false; }
    virtual void SetTimedHints(bool on) { (void)on; }

    // ---- the game controller ----
    virtual bool ControllerExists() { return false; }
    virtual MessageLogSettings MessageSettings() { return {}; }
    // The index 0..2 of the game speed in use.
    virtual int32_t GameSpeedIndex() { return 1; }

    // ---- orders, the session and the clock ----
    // Sends the move order (command 1001, flag 0); true when it was sent.
    virtual bool SendMoveOrder(BaseObject* object, int32_t column, int32_t row);
    // No session, or one that runs the local turn timer.
    virtual bool SingleMachine();
    // The world stands where its network game ended on this machine (a
    // guest whose host is gone).
    virtual bool WorldHeldAfterNetworkGame();
    // The millisecond clock of the log's browse and blank times.
    virtual uint32_t Now();
};

// The services in use: the base ones unless the shell or a test set others.
InGameServices& GetInGameServices();
// Sets the services (null returns to the base ones).
void SetInGameServices(InGameServices* services);
