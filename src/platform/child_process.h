// Named shared blocks and starting a second copy of this program: how the
// hosting game process hands its server process what it needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Creates (or, when it exists, opens again) the shared block `name` and
// writes `data` into it. False when it cannot be created or mapped.
bool WriteSharedBlock(const std::string& name, const std::vector<uint8_t>& data);
// Reads the shared block `name` of `size` bytes; false when it does not
// open, has another size or is still being written. The block stays until RemoveSharedBlock.
bool ReadSharedBlock(const std::string& name, size_t size, std::vector<uint8_t>& out);
bool SharedBlockExists(const std::string& name);
void RemoveSharedBlock(const std::string& name);

int32_t CurrentProcessId();
int32_t ParentProcessId();

// Starts this program's own executable with `args` (after the program
// name); the process id, or -1 when it cannot be started.
int32_t StartOwnProgram(const std::vector<std::string>& args);
// True while the child `pid` runs; reaps it once it has ended.
bool ChildRunning(int32_t pid);
// Ends the child `pid` and reaps it.
void EndChild(int32_t pid);

}  // namespace platform
