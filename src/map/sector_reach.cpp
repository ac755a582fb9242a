/*
 * Defines the one switch that both inline reach tests read.
 */
#include "map/sector_reach.h"

bool sector_reach_detail::walkEvery = false;

void SetWalkEverySector(bool on) { sector_reach_detail::walkEvery = on; }
