/*
 * Gives the shared drawing settings their values until something sets them.
 */
#include "core/terrain_detail.h"

uint8_t TerrainDetailMode = 1;
int32_t TerrainDetailThreshold = 2500;
uint8_t HasMmx = 0;
