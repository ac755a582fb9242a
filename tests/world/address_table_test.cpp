// The lists' table of values by address must answer as a map does through
// runs of puts and erases that grow it many times over, replace values, take
// out keys in the middle of runs of neighbouring places (which later
// look-ups must still cross) and empty it. The keys are neighbouring
// addresses, as the objects of one allocation run are.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "world/address_table.h"

namespace {

using Table = AddressTable<const int*, int64_t>;
using Model = std::map<const int*, int64_t>;

void ExpectAnswersAsTheMap(const Table& table, const Model& model, const std::vector<int>& keys, int step)
{
    ASSERT_EQ(table.Size(), model.size()) << "step " << step;
    for (const int& key : keys) {
        const int64_t* found = table.Find(&key);
        const auto it = model.find(&key);
        if (it == model.end()) {
            ASSERT_EQ(found, nullptr) << "key " << (&key - keys.data()) << " step " << step;
        } else {
            ASSERT_NE(found, nullptr) << "key " << (&key - keys.data()) << " step " << step;
            ASSERT_EQ(*found, it->second) << "key " << (&key - keys.data()) << " step " << step;
        }
    }
}

struct Case {
    const char* name;
    size_t keys;
    // Steps of each phase, and in each phase the share of steps (in
    // hundredths) that erase a key instead of putting one.
    int stepsPerPhase;
    std::vector<int> erasePercent;
};

TEST(AddressTableTest, AnswersAsAMapThroughPutsErasesAndGrowth)
{
    const Case cases[] = {
        {"a few keys, their values replaced again and again", 40, 3000, {10, 50}},
        {"grown past two thousand keys, some taken out", 3000, 12000, {0, 25}},
        {"filled, emptied to nothing, filled again", 700, 6000, {0, 100, 30}},
        {"half taken out, half put back, over and over", 1500, 5000, {50, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> keys(c.keys);
        Table table;
        Model model;
        std::mt19937 rng(20261214);
        int step = 0;
        for (const int erase : c.erasePercent) {
            for (int i = 0; i < c.stepsPerPhase; ++i, ++step) {
                const int* key = &keys[rng() % keys.size()];
                if (int(rng() % 100) < erase) {
                    table.Erase(key);
                    model.erase(key);
                } else {
                    table.Put(key, step);
                    model[key] = step;
                }
                if (step % 500 == 0) ExpectAnswersAsTheMap(table, model, keys, step);
            }
            ExpectAnswersAsTheMap(table, model, keys, step);
        }
        table.Clear();
        model.clear();
        ExpectAnswersAsTheMap(table, model, keys, step);
        table.Put(&keys[0], 7);
        model[&keys[0]] = 7;
        ExpectAnswersAsTheMap(table, model, keys, step);
    }
}

}  // namespace
