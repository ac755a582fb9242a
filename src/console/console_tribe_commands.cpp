// The console's tribe, resource and computer-player commands: stocks and
// mana, rituals, technologies, race and religion, computer personalities,
// the selection count per tribe and the research settings file. They change
// the world directly: game thread, or the console holding WorldLock.
#include "ai/ai_player.h"
#include "console/console_command.h"
#include "console/console_creation.h"
#include "console/console_interpreter.h"
#include "console/console_reports.h"
#include "console/console_research_file.h"
#include "objects/base_object.h"
#include "objects/ritual_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/race_id.h"
#include "world/religion_id.h"
#include "world/technology_table.h"
#include "world/tribe.h"

#include <strings.h>

namespace {

// Gives null for a slot outside the player slots as well as for a missing game, so callers need
// only one test before they touch the tribe.
Tribe* TribeOf(int32_t slot)
{
    Gamestate* gs = GetGamestate();
    return gs && slot >= 0 && slot < kPlayerSlots ? gs->GetTribe(slot) : nullptr;
}

// "stone"/"wood" [AMOUNT [TRIBE]]: tribes 0..7.
bool Stock(ConsoleCall& call, bool stone)
{
    const int32_t amount = call.Number(1).value_or(1000);
    // The tribe number counts only behind a readable amount: "stone" gives 1000 to tribe 1, "stone
    // 500 3" gives 500 to tribe 3, and "stone x 3" falls back to 1000 for tribe 1.
    const int32_t slot = call.Number(1) ? call.Number(2).value_or(1) : 1;
    if (slot < 0 || slot > 7) {
        call.Printf("Tribe out of range %i.\n\n", slot);
        return false;
    }
    if (Tribe* tribe = TribeOf(slot)) {
        const int32_t have = stone ? tribe->GetStone() : tribe->GetWood();
        // A negative amount takes stock away, but only while something is left: with 300 in store,
        // -299 is applied and -300 is ignored. The sum is made in 64 bits because two large 32-bit
        // values could overflow.
        if (int64_t(have) + amount > 0) {
            if (stone) tribe->AddStone(amount);
            else tribe->AddWood(amount);
        }
    }
    return true;
}

bool Stone(ConsoleCall& call) { return Stock(call, true); }
bool Wood(ConsoleCall& call) { return Stock(call, false); }

// Adds the given amount, or with no number fills tribe 1 up to its limit: a limit of 1000 with 400
// in store adds 600.
bool Mana(ConsoleCall& call)
{
    const std::optional<int32_t> amount = call.Number(1);
    const int32_t slot = amount ? call.Number(2).value_or(1) : 1;
    if (slot < 0 || slot > 7) {
        call.Printf("Tribe out of range %i.\n\n", slot);
        return false;
    }
    Tribe* tribe = TribeOf(slot);
    if (!tribe) return true;
    const int64_t add = amount ? *amount : int64_t(tribe->GetManaLimit()) - int64_t(tribe->GetMana());
    // AddMana takes an unsigned number, so a negative value must be stopped here; -5 would turn
    // into 4294967291.
    if (add >= 0) tribe->AddMana(uint32_t(add));
    return true;
}

bool Spells(ConsoleCall& call)
{
    const int32_t slot = call.Number(1).value_or(1);
    // Slot 0 is refused here, unlike in the stock and mana commands, and so is any word after the
    // tribe number.
    if (!call.Word(2).empty() || slot < 1 || slot > 7) {
        call.Print("Function \"spells\" [-tribe-].\n\n");
        return false;
    }
    if (Tribe* tribe = TribeOf(slot)) {
        tribe->SetRitualsKnown(kReligionRitualCount);
        tribe->SetActive(true);
    }
    return true;
}

// Without a number the slots 1 to 8 are served; slot 0 is reached only by naming it. A number
// outside 0 to 8 does nothing, yet the command still returns true.
bool AllTech(ConsoleCall& call)
{
    Gamestate* gs = GetGamestate();
    TechnologyTable* table = gs ? gs->technology.get() : nullptr;
    if (!table) return true;
    if (const std::optional<int32_t> player = call.Number(1)) {
        if (*player >= 0 && *player <= 8) table->GrantSwitchTechs(*player);
    } else {
        for (int32_t p = 1; p <= 8; ++p) table->GrantSwitchTechs(p);
    }
    return true;
}

bool AllMagic(ConsoleCall& call)
{
    if (!GetGamestate()) return false;
    auto give = [](int32_t slot) {
        Tribe* tribe = TribeOf(slot);
        // Inactive tribes are left as they are, whereas "spell" switches its tribe to active.
        if (tribe && tribe->IsActive()) tribe->SetRitualsKnown(kReligionRitualCount);
    };
    if (const std::optional<int32_t> player = call.Number(1)) {
        if (*player >= 0 && *player <= 8) give(*player);
    } else {
        for (int32_t p = 1; p <= 8; ++p) give(p);
    }
    return true;
}

bool Grant(ConsoleCall& call)
{
    call.host.MarkScenarioModified();
    // With no word at all the command means "all" for tribe 1; a word without a number also goes
    // to tribe 1.
    const std::string word = call.Word(1).empty() ? std::string("all") : call.Word(1);
    const int32_t tribe = call.Word(1).empty() ? 1 : call.Number(2).value_or(1);
    GrantAllResearch(call.host, word, int8_t(tribe));
    return true;
}

// The slot a race or religion word acts on: the number, else the local
// player; nothing outside the nine slots.
std::optional<int32_t> SlotOf(ConsoleCall& call)
{
    const Gamestate* gs = GetGamestate();
    const int32_t slot = call.Number(1).value_or(gs ? gs->localPlayer : 0);
    if (slot < 0 || slot >= kPlayerSlots) {
        call.Print("Tribe out of range\n\n");
        return std::nullopt;
    }
    return slot;
}

// Shared body of the three race words. An empty slot changes nothing and prints nothing, but still
// returns true; only a slot out of range fails.
bool Race(ConsoleCall& call, int32_t race, const char* name)
{
    const std::optional<int32_t> slot = SlotOf(call);
    if (!slot) return false;
    if (Tribe* tribe = TribeOf(*slot)) {
        tribe->SetRace(race);
        call.Printf("Tribe: %i - %s\n\n", *slot, name);
    }
    return true;
}

bool Neanderthal(ConsoleCall& call) { return Race(call, ToUnderlying(RaceId::Neanderthal), "NEANDRETHAL"); }
bool Cromagnon(ConsoleCall& call) { return Race(call, ToUnderlying(RaceId::Cromagnon), "CROMAGNON"); }
bool Saurian(ConsoleCall& call) { return Race(call, ToUnderlying(RaceId::Saurian), "SAURIAN"); }

// Shared body of the three religion words; Agnostic undoes its ritual and active settings. The
// tribe is looked up before the host is told to allow rituals, so an empty slot leaves that
// setting alone.
bool Religion(ConsoleCall& call, int32_t religion, const char* name)
{
    const std::optional<int32_t> slot = SlotOf(call);
    if (!slot) return false;
    Tribe* tribe = TribeOf(*slot);
    if (!tribe) return true;
    call.host.AllowRituals();
    tribe->SetReligion(religion);
    tribe->SetRitualsKnown(kReligionRitualCount);
    tribe->SetActive(true);
    call.Printf("Tribe: %i - %s\n\n", *slot, name);
    return true;
}

bool Earth(ConsoleCall& call) { return Religion(call, ToUnderlying(ReligionId::Earth), "EARTH"); }
bool Sky(ConsoleCall& call) { return Religion(call, ToUnderlying(ReligionId::Sky), "SKY"); }
bool Death(ConsoleCall& call) { return Religion(call, ToUnderlying(ReligionId::Death), "DEATH"); }

bool Agnostic(ConsoleCall& call)
{
    const std::optional<int32_t> slot = SlotOf(call);
    if (!slot) return false;
    Tribe* tribe = TribeOf(*slot);
    if (!tribe) return true;
    // This call names no tribe: it acts on the host, while the two lines after it concern only the
    // chosen tribe.
    call.host.ForbidRituals();
    tribe->SetRitualsKnown(0);
    tribe->SetActive(false);
    call.Printf("Tribe: %i - NO RELIGION\n\n", *slot);
    return true;
}

// Prints or changes computer-player personalities. A tribe number alone prints, a full line of
// four items sets one value and prints the result, and anything else gets the usage text.
bool Ai(ConsoleCall& call)
{
    // The text reads as keyword, number, word, number.
    size_t items = call.Word(0).empty() ? 0 : 1;
    const std::optional<int32_t> tribe = call.Number(1);
    if (tribe) {
        items = 2;
        if (!call.Word(2).empty()) {
            items = 3;
            if (call.Number(3)) items = 4;
        }
    }
    // A missing number becomes -1, but the item count then stays at 1 at most, so such a line ends
    // at the usage text.
    const int32_t slot = tribe.value_or(-1);
    // A number outside 0 to 8 stands for all nine slots: "AI 9 INT 50" sets the value for each
    // computer player, while "AI 3 INT 50" touches only slot 3.
    auto forEach = [&](auto act) {
        if (slot >= 0 && slot <= 8) act(slot);
        else
            for (int32_t p = 0; p <= 8; ++p) act(p);
    };
    if (items == 2) {
        forEach([&](int32_t p) { PrintAiMode(call.host, uint32_t(p)); });
        return true;
    }
    if (items != 4) {
        call.Print("AI tribe {INT,MIL,AGG,CRE} value.\n\n");
        return false;
    }
    const std::string word = call.Word(2);
    static const char* const kAttributes[] = {"INT", "MIL", "AGG", "CRE"};
    int attribute = -1;
    // Only the first three letters count, in either case, so "intel" matches INT and "in" does
    // not.
    for (int i = 0; i < 4 && attribute < 0; ++i)
        if (strncasecmp(word.c_str(), kAttributes[i], 3) == 0) attribute = i;
    if (attribute < 0) {
        call.Print("Valid attribures are {INT,MIL,AGG,CRE}.\n\n");
        return false;
    }
    // Four items were counted only after this number was read, so it holds a value here.
    const int32_t value = *call.Number(3);
    // As an unsigned number -1 becomes 4294967295, so one comparison turns away negative values
    // and those above 99.
    if (uint32_t(value) > 99) {
        call.Print("Valid values are 0-99\n\n");
        return false;
    }
    Gamestate* gs = GetGamestate();
    forEach([&](int32_t p) {
        if (AiPlayer* ai = gs ? gs->aiPlayers[p].get() : nullptr) {
            int32_t values[4] = {};
            // The personality is read and written as four values together, so the present ones are
            // fetched first; otherwise the three not named would be lost.
            ai->GetPersonality(values[0], values[1], values[2], values[3]);
            values[attribute] = value;
            ai->SetPersonality(values[0], values[1], values[2], values[3]);
        }
        // The report is printed for slots without a computer player too.
        PrintAiMode(call.host, uint32_t(p));
    });
    return true;
}

// Returns false only when the name is missing. A file that cannot be read or written is reported
// by the message and the alert, and the command still returns true.
bool ResearchFileCommand(ConsoleCall& call, bool write)
{
    const std::string name = call.Word(1);
    if (name.empty()) {
        call.Printf("Function \"%s\" requires a file name.\n\n", write ? "rsave" : "rload");
        return false;
    }
    const bool ok = write ? WriteResearchFile(call.host, name) : ReadResearchFile(call.host, name);
    if (ok) {
        call.Print(write ? "Saved values to file.\n\n" : "Loaded values from file.\n\n");
    } else {
        call.Print("Problem - ask the programmers!\n\n");
        call.host.ErrorAlert();
    }
    return true;
}

bool RSave(ConsoleCall& call) { return ResearchFileCommand(call, true); }
bool RLoad(ConsoleCall& call) { return ResearchFileCommand(call, false); }

bool TribeStat(ConsoleCall& call)
{
    // Passes -2 when no number was given, leaving its meaning to the report.
    PrintTribeInfo(call.host, call.Number(1).value_or(-2));
    return true;
}

// Counts the selected objects by last owner. Tribes with nothing selected are not printed.
bool Check(ConsoleCall& call)
{
    int32_t counts[kPlayerSlots] = {};
    Gamestate* gs = GetGamestate();
    if (gs && gs->objectList)
        for (BaseObject* o = gs->objectList->Next(nullptr); o; o = gs->objectList->Next(o)) {
            const int32_t owner = o->GetLastOwner();
            // The owner is used as an index into the counts, so values outside the player slots
            // must be dropped first.
            if (o->IsSelected() && owner >= 0 && owner < kPlayerSlots) ++counts[owner];
        }
    call.Print("TRIBES\n");
    for (int32_t p = 0; p < kPlayerSlots; ++p)
        if (counts[p] != 0) call.Printf("-Tribe %i: %i\n", p, counts[p]);
    return true;
}

const ConsoleBinding kBindings[] = {
    {"tribestat", TribeStat}, {"stone", Stone},     {"wood", Wood},         {"mana", Mana},
    {"spell", Spells},        {"AI", Ai},           {"rsave", RSave},       {"rload", RLoad},
    {"alltech", AllTech},     {"allmagic", AllMagic}, {"NEA", Neanderthal}, {"CRO", Cromagnon},
    {"SAU", Saurian},         {"earth", Earth},     {"sky", Sky},           {"death", Death},
    {"agnostic", Agnostic},   {"check", Check},     {"grant", Grant},
};

}  // namespace

// The table has static storage, so the returned span outlives the call.
std::span<const ConsoleBinding> TribeCommandBindings()
{
    return kBindings;
}
