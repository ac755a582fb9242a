// Set-up of the object types beyond the tribe members and rituals: animals and
// their remains, buildings and constructions, religious structures, engines,
// the raft and the golem, effects, projectiles and the hex-item records.
//
// The set-up routines of these types (SetupRaptor through SetupDecayingTRex)
// are rows of data in this folder; the two functions below run them in the
// table's fixed order, so that ObjectTypeTable::Reset, after SetDefaults, calls:
//   1. the tribe-member set-ups (types 0-5, 10, 11);
//   2. SetupDefinitionTypes            (every set-up from the raptor to hex item 76);
//   3. the human remains set-ups       (types 131, 130, 133, 132);
//   4. SetupAnimalRemains              (types 137, 136, 139, 138);
//   5. SetupRituals.
// Each set-up writes only its own records over the defaults, so the result does
// not depend on the order; the order above is kept all the same.
#pragma once

class ObjectTypeTable;

// Every set-up from the raptor through hex item 76, in the table's fixed order.
// art8: the 8-bit art set is in use; snow: a map exists and has the snow climate.
void SetupDefinitionTypes(ObjectTypeTable& table, bool art8, bool snow);

// The decaying and skeleton remains of the raptor and the T-rex.
void SetupAnimalRemains(ObjectTypeTable& table, bool art8, bool snow);
