// The frame dictionary "art\spantable.tab": any file is taken whole or
// refused (no dictionary held), and a dictionary-coded sprite read against
// whatever was taken keeps only frames whose references stay inside it and
// draws them inside the clip list.
#include "fuzz_file.h"
#include "fuzz_harness.h"

#include "render/sprite_blitters.h"
#include "render/sprite_manager.h"
#include "render/sprite_test_support.h"

#include <random>

namespace {

constexpr int kSide = 64;

// The dictionary file as the sample data builder writes it: 4 unused bytes,
// the length in bytes, the words.
std::vector<uint8_t> DictionaryFile(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> file(8, 0);
    const uint32_t length = uint32_t(words.size() * 4);
    for (int k = 0; k < 4; ++k) file[size_t(4 + k)] = uint8_t(length >> (8 * k));
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k) file.push_back(uint8_t(w >> (8 * k)));
    return file;
}

// A dictionary-coded sprite of twelve frames and the dictionary it was
// written against, made once.
struct CodedSprite {
    std::vector<uint32_t> dictionary;
    std::vector<uint8_t> file;
    CodedSprite()
    {
        using namespace sprite_test;
        std::mt19937 rng(11);
        SpriteFileContents coded;
        coded.version = 4;
        coded.bounds = {-4, -4, 3, 3};
        const Rows rows = RandomRows(rng, 6, 12);
        for (int i = 0; i < 12; ++i)
            coded.frames.push_back(DictFrame(rows, dictionary, rng, dictionary.size() < 300 ? 0.5 : 0.0));
        file = EncodeSpriteFile(coded);
    }
};

const CodedSprite& Sprite()
{
    static const CodedSprite sprite;
    return sprite;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SpriteManager sprites;
    static const std::filesystem::path folder = [] {
        const std::filesystem::path f = WriteFuzzFile("program", nullptr, 0).parent_path();
        std::filesystem::create_directories(f / "art");
        return f;
    }();
    WriteFuzzFile("art/spantable.tab", data, size);
    sprites.SetProgramDirectory(folder);
    sprites.Reset();
    sprites.ReadFrameDictionary();
    const uint32_t* dictionary = sprites.FrameDictionary();
    const size_t words = sprites.FrameDictionaryWords();
    if (dictionary) {
        if (size < 8 || 8 + 4 * words > size) __builtin_trap();
        for (size_t i = 0; i < words; ++i) {
            const uint8_t* p = data + 8 + 4 * i;
            if (dictionary[i] != (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24))
                __builtin_trap();
        }
    } else if (words != 0) {
        __builtin_trap();
    }

    SpriteFileContext context;
    context.id = 300;
    context.dict = dictionary;
    context.dictWords = words;
    context.colours = [](const uint8_t*, const uint8_t*) {};
    SpriteSlot slot;
    uint32_t badFrame = 0;
    const std::vector<uint8_t>& sprite = Sprite().file;
    if (ReadSpriteFile(sprite.data(), sprite.size(), context, slot, badFrame) != SpriteFileError::None) return 0;
    if (!dictionary) __builtin_trap();  // a dictionary-coded sprite needs one
    sprite_test::ClipListBuilder builder(0);
    for (int r = 0; r < kSide; ++r) builder.Whole();
    const auto list = sprite_test::AsClipList(builder.Done());
    alignas(256) static const uint8_t table[256] = {};
    std::vector<uint16_t> pixels(size_t(kSide) * kSide);
    for (uint32_t i = 0; i < slot.frameCount; ++i)
        if (const SpriteFrame* frame = slot.GetFrame(i))
            BlitSpriteDict565(pixels.data(), frame, table, kSide, dictionary, list.get(), 10, 10);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    const std::vector<uint32_t>& words = Sprite().dictionary;
    std::vector<uint32_t> half(words.begin(), words.begin() + long(words.size() / 2));
    return {DictionaryFile(words), DictionaryFile(half), DictionaryFile({})};
}
