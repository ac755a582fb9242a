// emberfall_sample_data <folder>: writes the sample data set into <folder>
// (made when missing). Files already there are replaced.
#include "sample_data_set.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: emberfall_sample_data <data folder>\n");
        return 2;
    }
    return WriteSampleDataSet(argv[1]) ? 0 : 1;
}
