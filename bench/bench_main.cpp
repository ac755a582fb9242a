// The benchmarks' entry. The network game's benchmark starts this program
// again: with the word "server" it is the hosting game's server process, run
// by the program entry as `emberfall server` runs it; with a role word it is
// one of that benchmark's game programs. Otherwise it runs the benchmarks.
#include <benchmark/benchmark.h>

#include <cstring>

#include "app/program_entry.h"

bool RunNetworkGameSpeedRole(int argc, char** argv, int& exitCode);

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "server") == 0) {
        StartQuitSignalHandling();
        const int32_t result = WinMain("server");
        StopQuitSignalHandling();
        return result;
    }
    if (int exitCode = 0; RunNetworkGameSpeedRole(argc, argv, exitCode)) return exitCode;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
