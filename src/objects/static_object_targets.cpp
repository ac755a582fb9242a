// Not built yet: the target operations of the stat-bearing objects. These
// stand-ins store the target and nothing more (no attacker counting, no
// attack-pending mark), so that no object keeps pointing at one that was
// unlinked or changed sides.
#include "objects/static_object.h"

void StaticObject::SetAttackTarget(BaseObject* obj) { AttackTarget = obj; }

void StaticObject::SetTarget(BaseObject* obj)
{
    TaskTarget = obj;
    GetState(true);
}
