// One computer player's block of saved games: any bytes are refused without
// changing the record, or read into a record that writes them back unchanged.
#include "fuzz_harness.h"

#include <algorithm>
#include <cstdlib>

#include "ai/ai_player.h"
#include "core/byte_io.h"

namespace {

std::vector<uint8_t> Block(const AiPlayer& ai)
{
    ByteWriter out;
    if (!ai.Write(out)) std::abort();
    return out.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AiPlayer ai(2, 0, 4);
    const std::vector<uint8_t> before = Block(ai);
    ByteReader in(data, size);
    if (!ai.Read(in)) {
        if (Block(ai) != before) std::abort();  // a refused block changes nothing
        return 0;
    }
    const std::vector<uint8_t> written = Block(ai);
    if (size < written.size() || !std::equal(written.begin(), written.end(), data)) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    AiPlayer fresh(2, 0, 1);
    seeds.push_back(Block(fresh));
    AiPlayer busy(3, 2, 8);
    busy.SetPersonality(90, 10, 99, 40);
    busy.targetObject = 12;
    busy.buildCentreCount = 30;
    busy.centreIndex = 29;
    busy.alertLevel = 30;
    busy.mode = kAiArmageddon;
    busy.jobTarget[17] = 3.75;
    seeds.push_back(Block(busy));
    // A threat census at the ends of what loads.
    AiPlayer watchful(1, 1, 3);
    for (int p = 0; p < kAiSlots; ++p) {
        watchful.threatOffset[p] = p % 2 ? kMinThreatOffset : kMaxThreatOffset;
        watchful.previousThreat[p] = p % 2 ? -kMaxLoadedThreat : kMaxLoadedThreat;
        watchful.previousThreatObjects[p] = kMaxLoadedThreatObjects;
        watchful.threatObjects[p] = p;
    }
    watchful.previousThreatTotal = kMaxLoadedThreat;
    watchful.threatRound = 4;
    seeds.push_back(Block(watchful));
    return seeds;
}
