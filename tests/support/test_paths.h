// Where the tests find their data and the programs they run. The build names
// them in one small source of its own (test_paths.cpp in the build folder), so
// that no other compiled test depends on where the clone lies and every clone
// of one commit shares the compiler cache.
#pragma once

extern const char emberfall_test_data[];           // tests/data
extern const char emberfall_program[];             // the game
extern const char emberfall_sample_data_program[];  // the sample data builder

#ifndef EMBERFALL_TEST_DATA
#define EMBERFALL_TEST_DATA emberfall_test_data
#endif
#ifndef EMBERFALL_PROGRAM
#define EMBERFALL_PROGRAM emberfall_program
#endif
#ifndef EMBERFALL_SAMPLE_DATA
#define EMBERFALL_SAMPLE_DATA emberfall_sample_data_program
#endif
