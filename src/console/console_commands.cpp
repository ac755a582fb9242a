// Where the interpreter finds the handlers of its keywords: every command
// family's binding list. A new family is one more line here.
#include "console/console_command.h"

#include <cstring>

namespace {

using Family = std::span<const ConsoleBinding> (*)();

const Family kFamilies[] = {
    GameCommandBindings,
    SmallOperationBindings,
    EditorCommandBindings,
    ObjectCommandBindings,
    TribeCommandBindings,
    DisplayCommandBindings,
    TestMapBindings,
};

}  // namespace

ConsoleHandler FindConsoleHandler(const char* keyword)
{
    if (!keyword) return nullptr;
    for (Family family : kFamilies)
        for (const ConsoleBinding& binding : family())
            if (std::strcmp(binding.keyword, keyword) == 0) return binding.run;
    return nullptr;
}
