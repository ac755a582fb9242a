#include "render/sprite_hit_test.h"

#include "render/sprite_manager.h"

namespace {

using namespace frame_word;

// Hands out the frame's words in the plain layout, resolving dictionary
// references where a word is read, as the blitters' dictionary reader does;
// fails instead of reading outside the frame or the dictionary.
class BoundedReader {
public:
    explicit BoundedReader(const FrameWords& f) : f_(f), p_(f.words) {}

    bool Next(uint32_t& out)
    {
        for (uint32_t chain = 0; chain <= kMaxReferenceChain; ++chain) {
            uint32_t w;
            if (pending_ == 0) {
                if (p_ + 4 > f_.end || p_ < f_.words) return false;
                w = LoadFrameWord(p_);
                p_ += 4;
            } else if (pending_ == 2) {
                w = first_;
                pending_ = 1;
            } else {
                w = second_;
                pending_ = 0;
            }
            if (f_.stream == FrameStream::Plain || (w & 3) != 2) {
                out = w;
                return true;
            }
            if ((w & 4) != 0) {
                out = DictToPlain(w);
                return true;
            }
            const size_t index = w >> kReferenceShift;
            if (!f_.dict || index + 1 >= f_.dictWords) return false;
            first_ = f_.dict[index];
            second_ = f_.dict[index + 1];
            pending_ = 2;
        }
        return false;
    }
    // Moves the stream on by whole stream words; words still pending are
    // read first.
    bool Jump(uint32_t words)
    {
        if (size_t(f_.end - p_) / 4 < words) return false;
        p_ += size_t(words) * 4;
        return true;
    }

private:
    const FrameWords& f_;
    const uint8_t* p_;
    uint32_t first_ = 0, second_ = 0;
    int pending_ = 0;
};

} // namespace

bool FramePixelDrawn(const FrameWords& frame, uint32_t height, int32_t px, int32_t py)
{
    if (px < 0 || py < 0 || uint32_t(py) >= height || !frame.words || frame.end <= frame.words) return false;
    BoundedReader rd(frame);
    uint32_t w = 0;
    // Rows above the point: the first word by word, the rest by their
    // next-row lengths.
    for (int32_t toSkip = py; toSkip > 0;) {
        if (!rd.Next(w)) return false;
        if (!IsRowEnd(w)) continue;
        if (IsEndOfFrame(w)) return false;
        if (--toSkip == 0) break;
        const uint32_t n = NextRowLength(w);
        if (n == 0 || !rd.Jump(n - 1)) return false;
    }
    // The point's row, word by word until the word that covers column px.
    int32_t remaining = px;
    for (;;) {
        if (!rd.Next(w) || IsRowEnd(w)) return false;
        switch (w & 3) {
        case 0: // five opaque pixels
            if ((remaining -= 5) < 0) return true;
            break;
        case 1: // five pixels, colour 0 transparent
            if (remaining < 5) return ((w >> (2 + 6 * remaining)) & 0x3F) != 0;
            remaining -= 5;
            break;
        case 2: // three pixels, each with its present bit
            if (remaining < 3) return ((w >> (3 + 9 * remaining)) & 1) != 0;
            remaining -= 3;
            break;
        default: { // two runs
            const int32_t a = int32_t((w >> 2) & 0x3F), b = int32_t((w >> 17) & 0x3F);
            if (remaining < a) return ((w >> 8) & 1) != 0;
            remaining -= a;
            if (remaining < b) return ((w >> 23) & 1) != 0;
            remaining -= b;
            break;
        }
        }
    }
}

bool SlotFramePixelDrawn(const SpriteSlot& slot, uint32_t index, const uint32_t* dict, size_t dictWords, int32_t px,
                         int32_t py)
{
    const SpriteFrame* frame = slot.GetFrame(index);
    if (!frame || !slot.frameData) return false;
    const uint8_t* bytes = FrameBytes(frame);
    const uint8_t* blockEnd = slot.frameData.get() + slot.frameDataSize;
    if (bytes < slot.frameData.get() || bytes + kSpriteFrameHeaderBytes > blockEnd) return false;
    FrameWords words;
    words.words = FrameWordBytes(frame);
    words.end = blockEnd;
    words.stream = slot.dictionaryCoded ? FrameStream::Dictionary : FrameStream::Plain;
    words.dict = dict;
    words.dictWords = dictWords;
    return FramePixelDrawn(words, ReadFrameHeader(frame).height, px, py);
}

bool SpritePointDrawn(SpriteManager& sprites, int32_t sprite, int32_t frame, int32_t x, int32_t y)
{
    if (sprite < 0 || sprite >= kSpriteCount || frame < 0) return false;
    const SpriteSlot* slot = sprites.GetSpriteSet(sprite);
    if (!slot->GetFrame(uint32_t(frame))) return false;
    const SpriteFrameRect r = slot->GetFrameRect(uint32_t(frame));
    return SlotFramePixelDrawn(*slot, uint32_t(frame), sprites.FrameDictionary(), sprites.FrameDictionaryWords(),
                               x - r.x, y - r.y);
}
