// Small console operations behind the terrain and unit commands: ground
// painting, one hex point's height, jobs and items for the selected tribe
// members, the lost-object timers, setting things alight, and a quick start.
// They change the world directly: game thread, or the console holding WorldLock.
#pragma once

#include <cstdint>
#include <string>

class ConsoleHost;
struct ConsoleCall;

// Runs "init SIZE", "stat", "add edge", "add show" and "run" in place with
// the given origin; false at the first line that fails.
bool RunQuickStart(ConsoleHost& host, int8_t size, bool fromNetwork);
// Ground keywords: every hex, or one hex (false off the map, with a message).
bool SetGroundEverywhere(const std::string& keyword);
bool SetGroundAt(ConsoleHost& host, const std::string& keyword, int32_t column, int32_t row);
void PrintGroundHelp(ConsoleHost& host);
// The command texts of "grnd", "state", "item" and "cool".
bool ChangeGround(ConsoleCall& call);
bool SetSelectedJobs(ConsoleCall& call);
bool GiveSelectedItem(ConsoleCall& call);
bool ToggleFire(ConsoleCall& call);
// Sets one hex point's height and reports the hex.
bool RaisePoint(ConsoleHost& host, int32_t column, int32_t row, int32_t altitude);
// Prints each distinct lost-object timer once, in the order first met.
bool ListLostTimers(ConsoleHost& host);
