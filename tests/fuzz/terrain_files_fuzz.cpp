// The terrain file readers: the first byte chooses the reader (and, for a
// texture, the variant count), the rest is the file. Any input is refused or
// read whole, and whatever is read stays inside its blocks.
#include "fuzz_harness.h"

#include "render/terrain_files.h"
#include "render/terrain_sample_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The selector is read from data[0] and the file starts at data + 1, so an empty input has
    // neither.
    if (size == 0) return 0;
    // An input of one byte gives an empty file, so each reader also meets a file of no length.
    const std::vector<uint8_t> file(data + 1, data + size);
    TerrainFileCheck why;
    switch (data[0] % 6) {
    case 0:
        // Each entry of `bytes` covers a run of 2 * kTerrainMaskCount masks, hence the two
        // divisions of the index.
        if (auto masks = ReadMasksFile(file, &why))
            for (size_t i = 0; i < masks->masks.size(); ++i)
                if (masks->masks[i].size() != masks->bytes[i / kTerrainMaskCount / 2]) __builtin_trap();
        break;
    case 1:
    case 2:
        if (auto block = ReadOutlineFile(file, data[0] % 6 == 1, &why))
            if (block->blockSize > 42) __builtin_trap();
        break;
    case 3:
        // The quotient of the selector by 6 is free to carry the count, here 0 to 8, so a count of
        // zero is tried too.
        if (auto slots = ReadTextureFile(file, (data[0] / 6) % 9, &why))
            for (const TerrainTextureSlot& slot : *slots)
                for (int level = 0; level < 3; ++level) {
                    const uint8_t* tile = slot.GetTile(level, 1, 15, 15);
                    if (tile) (void)tile[slot.tileSize[size_t(level)] - 1];
                }
        break;
    case 4:
        (void)ReadLightFile(file, &why);
        break;
    default:
        // Selector 71 lands here (71 % 6 = 5) with table index 11 % 6 = 5 and the flag set, as 71
        // holds bit 64; selector 5 gives index 0 and the flag clear.
        if (auto table = ReadConversionFile(file, ConversionTableEntries(data[0] / 6 % 6), data[0] & 64, &why))
            (void)table->Entries();
        break;
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    auto seed = [](uint8_t selector, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> input{selector};
        input.insert(input.end(), bytes.begin(), bytes.end());
        return input;
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const SampleTerrainFile& file : BuildSampleTerrainSet({}, SAMPLE_8)) {
        // The selectors must follow the switch above, or a sample would reach the wrong reader.
        if (file.name == "masks.table") seeds.push_back(seed(0, file.bytes));
        if (file.name == "offsets.table") seeds.push_back(seed(1, file.bytes));
        if (file.name == "heights.table") seeds.push_back(seed(2, file.bytes));
        if (file.name == "light.table") seeds.push_back(seed(4, file.bytes));
        if (file.name == "8convert.table") seeds.push_back(seed(5, file.bytes));
    }
    // 9 % 6 = 3 picks the texture reader and 9 / 6 = 1 its variant count.
    seeds.push_back(seed(3 + 6 * 1, BuildSampleTexture("SAND", 1)));
    return seeds;
}
