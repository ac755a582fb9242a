// The highest cell obstruction each movement class may enter. The sets of
// object types live with their names in objects/object_type_id.h, the sets of
// item kinds with theirs in objects/item_kind.h.
#pragma once

#include <cstdint>

// The highest 3-bit cell obstruction (the cell's movement limit) that the
// movement class may enter; 255 for classes no obstruction stops, 0 for
// placement classes and unknown classes.
uint8_t GetMovementLimit(uint32_t movementClass);
