// The links in use and the default links' few answers that need code.
#include "world/display_link.h"
#include "world/interface_link.h"
#include "world/session_link.h"
#include "world/shell_link.h"
#include "world/sound_link.h"

#include "core/log.h"
#include "platform/clock.h"

#include <cstdio>

uint32_t ShellLink::Now() { return platform::TimeMs(); }

bool ShellLink::ExecuteConsoleLine(const std::string& line, bool /*fromNetwork*/)
{
    // The line is passed as an argument and not as the format, so percent signs typed by a player
    // are printed as they are.
    DebugPrintf("Invalid command:\"%s\" type '?' or 'help' to get a list of commands.\n\n", line.c_str());
    return false;
}

namespace {

// One default of each link, used while nothing else is installed.
template <class Link>
struct Installed {
    // A function-local static is built on the first call, so a getter may run before other static
    // objects of the program are ready.
    static Link& Default()
    {
        static Link link;
        return link;
    }
    // Each link type gets its own pointer from the template. It is not owned: whoever installs a
    // link keeps it alive until another link or null replaces it. Nothing here locks it.
    static inline Link* current = nullptr;
    static Link& Get() { return current ? *current : Default(); }
};

}  // namespace

ShellLink& GetShellLink() { return Installed<ShellLink>::Get(); }
void SetShellLink(ShellLink* link) { Installed<ShellLink>::current = link; }
DisplayLink& GetDisplayLink() { return Installed<DisplayLink>::Get(); }
void SetDisplayLink(DisplayLink* link) { Installed<DisplayLink>::current = link; }
InterfaceLink& GetInterfaceLink() { return Installed<InterfaceLink>::Get(); }
void SetInterfaceLink(InterfaceLink* link) { Installed<InterfaceLink>::current = link; }
SoundLink& GetSoundLink() { return Installed<SoundLink>::Get(); }
void SetSoundLink(SoundLink* link) { Installed<SoundLink>::current = link; }
SessionLink& GetSessionLink() { return Installed<SessionLink>::Get(); }
void SetSessionLink(SessionLink* link) { Installed<SessionLink>::current = link; }
