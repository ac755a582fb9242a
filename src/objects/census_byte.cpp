/*
 * Holds the zeroed counts that all CensusByte fields share.
 */
#include "objects/census_byte.h"

namespace census_detail {

Counts typeCounts{}, itemCounts{};

}  // namespace census_detail
