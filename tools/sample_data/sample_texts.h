// The sample data set's texts ("text.ini", section "Text").
#pragma once

#include <vector>

struct SampleText {
    int id;
    const char* text;
};

// Every text id the game uses with a text of its own, in id order.
const std::vector<SampleText>& SampleTexts();
