// The parts of the technology table that act on objects: ownership through
// an object's owner, and completing research at a research building.
#include <string>

#include "core/text_id.h"
#include "objects/base_object.h"
#include "objects/object_type_id.h"
#include "world/gamestate.h"
#include "world/object_list.h"
#include "world/technology_table.h"
#include "world/tribe.h"
#include "world/interface_link.h"
#include "world/shell_link.h"

namespace {

// Puts `inserted` in place of the first "%s" of a text from the text file.
// The text is never used as a format, so a stray conversion in it is harmless.
std::string InsertText(std::string text, const std::string& inserted)
{
    size_t at = text.find("%s");
    if (at == std::string::npos) return text + inserted;
    return text.replace(at, 2, inserted);
}

}  // namespace

bool TechnologyTable::IsOwnedByOwnerOf(BaseObject* object, int32_t tech) const
{
    if (!object) return false;
    int32_t owner = object->GetOwner();
    return owner >= 0 && IsOwned(owner, tech);
}

bool TechnologyTable::IsAllowedForOwnerOf(BaseObject* object, int32_t tech) const
{
    if (!object) return false;
    int32_t owner = object->GetOwner();
    return owner >= 0 && IsAllowed(owner, tech);
}

void TechnologyTable::CompleteResearch(BaseObject* building)
{
    if (!building) return;
    int32_t p = building->GetLastOwner();
    if (p < 1 || p > 8) return;
    Gamestate* gs = GetGamestate();
    Tribe* tribe = gs ? gs->GetTribe(p) : nullptr;
    if (!tribe) return;
    int32_t t = tribe->GetCurrentResearch();
    if (!Valid(t)) return;

    if (!IsLevelled(t, p)) {
        state[t].owned[p] = 1;
    } else {
        tribe->AddResearch(t, -tribe->researchProgress[t]);
        // Never past the highest level (a research chosen at it, or progress
        // that came with a saved game, completes without a level).
        if (state[t].level[p] < MaxLevel(t)) state[t].level[p] += 1;
    }

    int32_t next = FirstResearchable(tribe->GetResearchCategory(), p);
    if (next == TechnologyId::None) {
        int32_t c = NextCategory(GetCategory(t), p);
        next = FirstResearchable(c, p);
        tribe->SetResearchCategory(GetCategory(next));
    }

    if (p == gs->localPlayer) {
        std::string text = GetShellLink().GetText(ToUnderlying(TextId::ResearchCompleted));
        GetInterfaceLink().PostResearchMessage(InsertText(text, FormatCompletedText(tribe->GetCurrentResearch())),
                              building->HexPosition.col, building->HexPosition.row);
    }
    tribe->SetResearch(next);

    if (t == TechnologyId::WheatFieldFood) {
        // One food for every working wheat field.
        if (PlayerObjectList* list = gs->GetPlayerList(p)) {
            for (BaseObject* o = list->Next(nullptr); o; o = list->Next(o)) {
                if (o->Type != ObjectTypeId::WheatField) continue;
                uint8_t action = o->GetAction();
                if (action != 21 && action != 27) tribe->AddFood(1);
            }
        }
    }
}
