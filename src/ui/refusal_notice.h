// The message line's words when something the player asked for cannot be
// done: the name of what was asked (a building, a ritual) and the reason,
// "NAME: reason". Every such notice is built here, so that they all read
// alike; what each refusal says is chosen by its owner (the reasons a site
// is refused are listed here, next to the placement test's reasons).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "map/placement_refusal_id.h"

// "NAME: reason", the reason being the text `reasonText` of the text table.
std::string RefusalNotice(std::string_view name, int32_t reasonText);
// Why a building called `name` cannot stand where it was placed.
std::string PlacementRefusalNotice(std::string_view name, PlacementRefusalId why);
