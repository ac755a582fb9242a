#include "platform/system_info.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SystemInfo, ReportsMemoryAndProcessor)
{
    // Any machine that runs the tests has more than the largest memory class
    // threshold (52 million bytes).
    EXPECT_GT(InstalledMemoryBytes(), 52u * 1000 * 1000);
#if defined(__x86_64__)
    ProcessorInfo cpu = ReadProcessorInfo();
    EXPECT_GE(cpu.family, 5u);
    EXPECT_TRUE(cpu.hasMmx);  // every x86-64 processor has it
#endif
}
