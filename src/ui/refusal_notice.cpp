#include "ui/refusal_notice.h"

#include "core/id_enum.h"
#include "core/text_id.h"
#include "core/text_table.h"

std::string RefusalNotice(std::string_view name, int32_t reasonText)
{
    std::string notice(name);
    notice += ": ";
    notice += GetText(reasonText);
    return notice;
}

std::string PlacementRefusalNotice(std::string_view name, PlacementRefusalId why)
{
    // The reasons are one run of texts in the order of the refusals.
    return RefusalNotice(name, ToUnderlying(TextId::FirstPlacementRefusal) + int32_t(why) - 1);
}
