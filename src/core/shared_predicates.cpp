/*
 * Sorts movement classes into four limits with one stateless switch; a new class gets 0 until
 * listed here.
 */
#include "core/shared_predicates.h"

uint8_t GetMovementLimit(uint32_t movementClass)
{
    switch (movementClass) {
    case 0: case 1: case 7: case 8: case 10: case 11: case 12:
        return 5;
    case 9:
        return 3;
    case 13: case 14: case 15: case 16:
        return 255;
    default:  // the placement classes 2..6 and anything above 16
        return 0;
    }
}
