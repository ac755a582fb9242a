// The side-bar pages opened through a real panel manager over a fixture
// world: a game state with tribes and technology, objects whose operations
// answer from plain fields, interface art of known frame sizes, and page
// services that record every command, message and sound the pages send.
#pragma once

#include "fake_art.h"
#include "panel_fixture.h"

#include "core/text_table.h"
#include "objects/object_type_id.h"
#include "platform/temp_dir.h"
#include "support/definitions_folder.h"
#include "objects/object_type_table.h"
#include "ui/side_bar/build_page.h"
#include "ui/side_bar/page_services.h"
#include "ui/side_bar/research_page.h"
#include "ui/side_bar/ritual_page.h"
#include "ui/side_bar/selection_info_page.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/test_objects.h"
#include "world/tribe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Records what the pages send and answers what they ask from fields.
class FakePageServices : public SideBarPageServices {
public:
    // Construction registers this object as the global page services and destruction clears the
    // registration, so it must outlive every open page. The fixture's destructor therefore closes
    // the panels before its members go.
    FakePageServices() { SetPageServices(this); }
    ~FakePageServices() override { SetPageServices(nullptr); }

    bool ControllerExists() override { return controller; }
    bool IsQuest() override { return quest; }
    bool BuildPageDisabled() override { return buildDisabled; }
    bool ResearchPageDisabled() override { return researchDisabled; }
    bool RitualPageDisabled() override { return ritualDisabled; }
    void PointerPosition(int32_t& x, int32_t& y) override
    {
        // Besides answering from the fields, each call notes whether the calling thread holds the
        // panel manager's lock, so a test can check that a refresh runs under it. A later call
        // overwrites the note.
        x = pointerX;
        y = pointerY;
        PanelManager* panels = PanelManager::Get();
        refreshedUnderLock = panels && panels->Lock().HeldByThisThread();
    }
    bool PlacementMode() override { return placementMode; }
    void SetPlacementCursor(bool on) override
    {
        // The field changes along with the log entry, so a page that asks PlacementMode()
        // afterwards gets the state it has just set.
        placementMode = on;
        log.push_back(on ? "cursor on" : "cursor off");
    }
    BaseObject* SelectedObject() override { return selected; }
    int32_t SelectionCount() override { return selectionCount; }
    BaseObject* PickObject(int32_t, int32_t) override { return picked; }
    int32_t ModalCount() override { return modal; }
    // Every unit may take every job and any item it does not carry.
    bool CanTakeJob(BaseObject*, int32_t) override { return true; }
    bool CanTakeItem(BaseObject* object, int32_t item) override { return object->GetItem() != item; }
    // The code encodes the button, so the log shows which one was clicked: button 0 gives 1000,
    // logged as "command 1000 to 1" for object 1.
    int32_t CommandForPageButton(int32_t button, BaseObject*) override { return 1000 + button; }
    bool IssueCommand(int32_t code, BaseObject* object) override
    {
        // Logged before the answer is returned, so a command refused through issueAnswer = false
        // still appears in the log.
        log.push_back("command " + std::to_string(code) + " to " + std::to_string(object->Id));
        return issueAnswer;
    }
    bool SendGameMessage(const std::vector<uint8_t>& message) override
    {
        messages.push_back(message);
        return true;
    }
    bool SendDestroyObject(BaseObject* object) override
    {
        log.push_back("destroy " + std::to_string(object->Id));
        return true;
    }
    bool SendCastSpell(BaseObject* caster, int32_t column, int32_t row, int32_t ritual, int32_t player) override
    {
        log.push_back("spell " + std::to_string(ritual) + " by " + std::to_string(caster->Id) + " at " +
                      std::to_string(column) + "," + std::to_string(row) + " for " + std::to_string(player));
        return true;
    }
    bool HidesFood() override { return hideFood; }
    bool HidesMana() override { return hideMana; }
    bool HidesResearch() override { return hideResearch; }
    int32_t CampaignMission() override { return mission; }
    int32_t CampaignTribe() override { return campaignTribe; }
    bool MessageLogOpen() override { return messageLogOpen; }
    void AddNoticeMessage(const char* text) override { notices.push_back(text); }
    bool ChatLineActive() override { return chatActive; }
    void SendChatLine(int32_t player) override { chatSentTo.push_back(player); }
    void PlaySound(int32_t id) override { sounds.push_back(id); }
    void PlayAcknowledgement(BaseObject* object) override { log.push_back("voice " + std::to_string(object->Id)); }

    bool controller = true, quest = false;
    bool buildDisabled = false, researchDisabled = false, ritualDisabled = false;
    // The start position lies off the page, whose corner is at (-5, 159), so no control counts as
    // hovered until a test calls PointAt. Setting both back to -100 ends a hover.
    int32_t pointerX = -100, pointerY = -100;
    bool placementMode = false;
    // Independent of PageUnit::selected and of selectionCount. A test has to keep the three in
    // step itself; a group test, for instance, sets the units' flags and a count of 2.
    BaseObject* selected = nullptr;
    BaseObject* picked = nullptr;
    int32_t selectionCount = 0;
    int32_t modal = 0;
    bool issueAnswer = true;
    bool refreshedUnderLock = false;  // at the last pointer reading
    bool hideFood = false, hideMana = false, hideResearch = false;
    int32_t mission = 1, campaignTribe = 2;
    bool messageLogOpen = false, chatActive = false;
    std::vector<std::string> notices;
    std::vector<int32_t> chatSentTo;
    // Commands, destroy orders, spells, voices and cursor changes share this list, which preserves
    // their order relative to each other. Messages, notices, chat lines and sounds go to lists of
    // their own.
    std::vector<std::string> log;
    std::vector<std::vector<uint8_t>> messages;
    std::vector<int32_t> sounds;
};

// A stat-bearing stand-in whose operations answer from fields.
class PageUnit : public ListedObject {
public:
    bool IsSelected() override { return selected; }
    void SetSelected(bool on, bool) override { selected = on; }
    bool IsPetrified() override { return petrified; }
    bool IsZombie() override { return zombie; }
    int32_t GetHitPoints() override { return hitPoints; }
    int32_t GetMaxHitPoints() override { return maxHitPoints; }
    // Health in 1024ths, multiplied before dividing so the integer division keeps the fraction:
    // 100 of 400 gives 102400 / 400 = 256. A maximum of 0 answers 0 instead of dividing by it.
    int32_t GetHealthRatio() override { return maxHitPoints ? 1024 * hitPoints / maxHitPoints : 0; }
    int32_t GetDamage() override { return damageTaken; }
    uint8_t GetStrength(bool) override { return strength; }
    uint8_t GetSpeed() override { return speed; }
    uint8_t GetSmarts(bool) override { return smarts; }
    uint8_t GetSpirit() override { return spirit; }
    uint8_t GetArmour(bool) override { return armour; }
    // Mode 2 asks for the lower bound; any other mode gets the upper one.
    int32_t ComputeDamage(BaseObject*, int32_t mode) override { return mode == 2 ? minDamage : maxDamage; }
    int32_t GetAge() override { return age; }

    bool selected = false, petrified = false, zombie = false;
    int32_t hitPoints = 100, maxHitPoints = 100, damageTaken = 0;
    uint8_t strength = 10, speed = 5, smarts = 6, spirit = 7, armour = 0;
    int32_t minDamage = 0, maxDamage = 0;
    int32_t age = 0;
};

// Builds the world in its constructor in dependency order: texts, art, object types, then the game
// state. Tests add units with Add, open a page with OpenPage, change fields directly and call
// Refresh to see the effect.
class SideBarPageTest : public PanelTest {
protected:
    static constexpr int32_t kPageLeft = -5, kPageTop = 159;

    SideBarPageTest()
    {
        // Every text is its own id ("t12"); the counting texts are formats.
        {
            // The inner block closes the stream, and so flushes the file, before LoadTextTableFrom
            // reads it.
            std::ofstream ini(dir.Path() / "text.ini");
            ini << "[Text]\n";
            for (int id = 0; id < kTextCount; ++id) {
                // These entries need real format specifiers because the pages fill in a count:
                // with 586, a count of 3 becomes "3 work".
                if (id == 585) ini << "585=%i carry\n";
                else if (id == 586) ini << "586=%i work\n";
                else if (id == 488) ini << "488=range %i %s\n";
                else ini << id << "=t" << id << "\n";
            }
        }
        LoadTextTableFrom(dir.Path() / "text.ini");
        for (int32_t font = 0; font < kFontCount; ++font) art.AddFont(font, 6, 10, 10);
        for (int32_t frame = 4; frame <= 7; ++frame) art.AddFrame(kSideBarArt, frame, 181, 321);
        for (int32_t frame = 3; frame <= 7; ++frame) art.AddFrame(kPageButtonArt, frame, 43, 43);  // steps 40, 39
        for (int32_t frame = 0; frame < 16; ++frame) art.AddFrame(kTabIconArt, frame, 30, 30);
        art.AddFrame(kBarArt, BarControl::kFillFrame, 100, 12);
        art.AddFrame(301, 0, 30, 30);
        art.AddFrame(297, 0, 20, 20);
        art.AddFrame(308, 0, 16, 16);
        KeepDefinitionsIn(types, dir.Path());
        SetObjectTypeTable(&types);
        // Later assignments win, so the default for all types comes first and the exceptions
        // follow: type 3 goes from 25 to 2, type 50 from 25 to 11. The single types after the 30
        // to 102 loop must stay behind it.
        for (int t = 0; t < kObjectTypeCount; ++t) types.Type(t).Category = 25;
        for (int t : {0, 1}) types.Type(t).Category = 1;
        for (int t : {3, 4}) types.Type(t).Category = 2;
        types.Type(ObjectTypeId::Saurian).Category = 3;
        for (int t : {15, 16, 17}) types.Type(t).Category = 6;
        for (int t = 30; t <= 102; ++t) types.Type(t).Category = 11;
        types.Type(ObjectTypeId::JavelinThrower).Category = types.Type(ObjectTypeId::Catapult).Category = 9;
        gs = std::make_unique<Gamestate>();
        SetGamestate(gs.get());
        gs->Create();
        // Player 1 is the local and only human player. Local() reads the same slot, and tests use
        // owner 1 for own units and 2 for foreign ones.
        gs->localPlayer = 1;
        gs->mode = kModeRunning;
        for (int slot = 0; slot < kPlayerSlots; ++slot) gs->humanPlayer[slot] = slot == 1;
    }
    ~SideBarPageTest() override
    {
        // Pages close first, while the services, game state, types and texts they may use still
        // exist. The state is then destroyed before its global pointer is cleared, and the type
        // table and texts go last.
        panels.CloseAllExcept(-1000);
        gs.reset();
        SetGamestate(nullptr);
        SetObjectTypeTable(nullptr);
        FreeTextTable();
    }

    template <class Page> Page* OpenPage(int16_t type)
    {
        const UiRect at{kPageLeft, kPageTop, kPageLeft, kPageTop};
        // The cast yields null both when no panel opened and when the panel is of another class,
        // so callers assert on the result before using it.
        auto* page = dynamic_cast<Page*>(panels.OpenPanel(type, &at));
        if (page) page->SetActive(true);
        return page;
    }

    PageUnit& Add(int32_t id, int32_t type, int32_t owner)
    {
        auto* o = new PageUnit();
        o->Id = id;
        o->DrawKey = id;
        o->Type = uint8_t(type);
        o->owner = int8_t(owner);
        o->lastOwner = int8_t(owner);
        o->commandable = true;
        o->HexPosition = HexPos(10, 10, 0);
        // EXPECT is used because ASSERT needs a function returning void. The unit joins the draw
        // list, the object list and its owner's list; a negative owner means no player list.
        EXPECT_TRUE(gs->drawList->Insert(o, true));
        EXPECT_TRUE(gs->objectList->InsertSorted(o, 0));
        if (owner >= 0) {
            EXPECT_TRUE(gs->GetPlayerList(owner)->PushBack(o));
        }
        return *o;
    }

    Tribe& Local() { return *gs->tribes[1]; }
    TechnologyTable& Tech() { return *gs->technology; }

    // The screen centre of a control.
    template <class Control> static void CentreOf(const Control& c, int32_t& x, int32_t& y)
    {
        // Edges are relative to the control's origin, so the origin is added to get screen
        // coordinates: origin 100 with edges 120 and 136 gives 228.
        x = c.originX + (c.left + c.right) / 2;
        y = c.originY + (c.top + c.bottom) / 2;
    }
    // Only moves the recorded pointer; the page notices when it next asks for the position, so a
    // Refresh has to follow.
    template <class Control> void PointAt(const Control& c) { CentreOf(c, pages.pointerX, pages.pointerY); }
    template <class Control> int32_t ClickOn(SideBarPage& page, const Control& c)
    {
        int32_t x = 0, y = 0;
        CentreOf(c, x, y);
        // Sends just the button release, without a press, and leaves the recorded pointer where it
        // was.
        return page.OnLButtonUp(x, y, 0);
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlives the type
    // table that was given its path.
    TempDir dir;
    FakeArt art;
    FakePageServices pages;
    ObjectTypeTable types;
    std::unique_ptr<Gamestate> gs;
};
