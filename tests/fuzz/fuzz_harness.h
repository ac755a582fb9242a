// Every fuzz target is one file here named "<name>_fuzz.cpp". It defines the
// libFuzzer entry and the seed inputs, which our own writers make (never
// files from elsewhere):
//
//   extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
//   std::vector<std::vector<uint8_t>> FuzzSeeds();
//
// The normal test build links each target with replay_main.cpp, which runs
// the seeds and every file of tests/fuzz/corpus/<name>/ (inputs that once
// broke a reader) through the entry under the sanitizers; the fuzz build
// (preset "fuzz", clang) links it with libFuzzer, and "--write-seeds DIR" of
// the replay program writes the seeds to start a fuzzing run from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
std::vector<std::vector<uint8_t>> FuzzSeeds();

// Each input must run as if it ran alone, so that an input the fuzzer found
// (and minimised) breaks the reader again on its own. A target whose inputs
// share a world made once sets this to a function that gives what the last
// input left behind, as bytes; the replay program then runs every input once
// more right after itself and once after another input, and each run must
// leave the same bytes.
inline std::vector<uint8_t> (*g_fuzzInputState)() = nullptr;
