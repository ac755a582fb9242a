// Reference pictures of whole 640 x 480 screens drawn headless in 16-bit
// colour, kept in tests/data/screens as runs: (u16 count, u16 word) pairs,
// little-endian. A test run with EMBERFALL_RENEW_SCREENS=1 writes them anew
// after a deliberate change of the drawing or the sample art.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/test_paths.h"

constexpr int32_t kPictureWidth = 640, kPictureHeight = 480;

inline std::vector<uint8_t> EncodeRuns(const std::vector<uint16_t>& words)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < words.size();) {
        size_t run = 1;
        while (i + run < words.size() && run < 0xFFFF && words[i + run] == words[i]) ++run;
        for (uint16_t v : {uint16_t(run), words[i]}) {
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        }
        i += run;
    }
    return out;
}

// The words of a run file; empty when it cannot be read or is malformed.
inline std::vector<uint16_t> DecodeRuns(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> words;
    if (bytes.size() % 4 != 0) return {};
    for (size_t i = 0; i < bytes.size(); i += 4) {
        const uint16_t run = uint16_t(bytes[i] | bytes[i + 1] << 8);
        const uint16_t word = uint16_t(bytes[i + 2] | bytes[i + 3] << 8);
        if (words.size() + run > size_t(kPictureWidth) * kPictureHeight) return {};
        words.insert(words.end(), run, word);
    }
    return words;
}

// Compares a drawn screen with the reference picture `name` (renewing it
// first when asked to).
inline void CompareWithReference(const std::vector<uint16_t>& words, const char* name)
{
    const std::string path = std::string(EMBERFALL_TEST_DATA) + "/screens/" + name;
    if (std::getenv("EMBERFALL_RENEW_SCREENS")) {
        const std::vector<uint8_t> bytes = EncodeRuns(words);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<uint16_t> expected = DecodeRuns(bytes);
    ASSERT_EQ(expected.size(), words.size()) << path << " is missing or malformed";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] != expected[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << name << ": first difference at x " << first % size_t(kPictureWidth) << ", y "
                             << first / size_t(kPictureWidth);
}
