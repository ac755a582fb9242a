/*
 * Answers three separate questions about the machine from the kernel's sysinfo call, the text of
 * /proc/cpuinfo and SDL's video subsystem. Nothing is cached, and a failure comes back as a
 * fallback value.
 */
#include "platform/system_info.h"

#include "platform/display_window.h"

#include <SDL.h>
#include <sys/sysinfo.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

uint64_t InstalledMemoryBytes()
{
    struct sysinfo info {};
    if (sysinfo(&info) != 0) return 0;
    // totalram counts units of mem_unit bytes: 4194304 units of 1024 bytes give 4 GiB, a product
    // that needs the 64-bit casts.
    return uint64_t(info.totalram) * uint64_t(info.mem_unit ? info.mem_unit : 1);
}

ProcessorInfo ReadProcessorInfo()
{
    ProcessorInfo result;
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    bool haveFamily = false, haveFlags = false, haveMhz = false;
    while (std::getline(in, line) && !(haveFamily && haveFlags && haveMhz)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        const std::string value = line.substr(colon + 1);
        if (key == "cpu family" && !haveFamily) {
            result.family = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
            haveFamily = true;
        } else if (key == "flags" && !haveFlags) {
            // The surrounding spaces match a whole word, so "mmxext" does not count; the appended
            // one lets the last flag match.
            result.hasMmx = (value + " ").find(" mmx ") != std::string::npos;
            haveFlags = true;
        } else if (key == "cpu MHz" && !haveMhz) {
            result.mhz = uint32_t(std::strtod(value.c_str(), nullptr));
            haveMhz = true;
        }
    }
    return result;
}

int DesktopBitsPerPixel()
{
    if (HeadlessMode()) return 32;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 32;
    int bits = 32;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) bits = int(SDL_BITSPERPIXEL(mode.format));
    // Balances the init above; SDL counts these, so video started elsewhere stays up.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return bits;
}

}  // namespace platform
