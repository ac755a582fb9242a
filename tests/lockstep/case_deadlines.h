// How long a network-game case of this folder may take. Each runs as a ctest
// entry of its own, which the runner cuts after EMBERFALL_CASE_TIMEOUT_S
// seconds (tests/CMakeLists.txt); the test gives up before that, and every
// role before the test, so that a hang fails the case here, with what each
// machine logged, rather than being cut with nothing said.
#pragma once

#include <chrono>
#include <cstdint>

#ifndef EMBERFALL_CASE_TIMEOUT_S
#error "the network-game cases are built with the runner's limit for them"
#endif

// Every wait of one case together, from its start: what is left is enough
// to end the processes and print their logs.
inline constexpr std::chrono::milliseconds kCaseDeadline{(EMBERFALL_CASE_TIMEOUT_S - 8) * 1000};
// A role process's own, from its start (the scenarios are written first, a
// few seconds after the case's), so that a role stuck in its game ends
// itself, with the code of the step it was stuck in, before the test gives
// up.
inline constexpr uint32_t kRoleDeadlineMs = (EMBERFALL_CASE_TIMEOUT_S - 14) * 1000;
static_assert(EMBERFALL_CASE_TIMEOUT_S > 60, "too short a limit for three machines to play");
// Both deadlines fall within the runner's limit and leave most of it to the
// game: a deadline written in the wrong unit (seconds taken for
// milliseconds or the other way) breaks one of these bounds.
inline constexpr std::chrono::seconds kCaseLimit{EMBERFALL_CASE_TIMEOUT_S};
static_assert(kCaseDeadline < kCaseLimit && kCaseDeadline > kCaseLimit / 2,
              "the case deadline lies within the runner's limit, close to it");
static_assert(std::chrono::milliseconds(kRoleDeadlineMs) < kCaseDeadline &&
                  std::chrono::milliseconds(kRoleDeadlineMs) > kCaseLimit / 2,
              "a role's deadline lies within the case's, close to it");
