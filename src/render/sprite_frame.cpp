#include "render/sprite_frame.h"

#include <utility>

namespace {

using namespace frame_word;

// Where a reader stands: the next stream word and the pending dictionary pair
// (0 empty, 2 both words pending, 1 the second word pending).
struct ReadPoint {
    size_t pos = 0;
    uint32_t pair = 0;
    int pending = 0;
    // References resolved since the last stream word; bounds a pair that
    // leads back to itself.
    uint32_t chain = 0;

    bool SamePlace(const ReadPoint& o) const
    {
        return pos == o.pos && pending == o.pending && (pending == 0 || pair == o.pair);
    }
};

// Reads words of one frame as the blitters do, but checks every step.
class CheckedReader {
public:
    CheckedReader(const uint8_t* words, size_t count, FrameStream stream, const uint32_t* dict, size_t dictWords)
        : words_(words), count_(count), dict_(stream == FrameStream::Dictionary), dictWords_(dict, dictWords)
    {
    }

    // Reads the next word through the pending pair into `w` (in the plain
    // layout). `streamWords` counts the words taken from the frame itself.
    FrameCheck Next(ReadPoint& at, uint32_t& w, uint32_t& streamWords) const
    {
        for (;;) {
            if (at.pending == 2) {
                w = dictWords_.first[at.pair];
                at.pending = 1;
            } else if (at.pending == 1) {
                w = dictWords_.first[at.pair + 1];
                at.pending = 0;
            } else {
                if (at.pos >= count_) return FrameCheck::RunsPastEnd;
                w = LoadFrameWord(words_ + 4 * at.pos);
                ++at.pos;
                ++streamWords;
                at.chain = 0;
            }
            if (!dict_) return FrameCheck::Ok;
            if ((w & kKindMask) == kReference) {
                const uint32_t index = w >> kReferenceShift;
                if (dictWords_.second < 2 || index >= dictWords_.second - 1) return FrameCheck::BadReference;
                if (++at.chain > kMaxReferenceChain) return FrameCheck::ReferenceTooDeep;
                at.pair = index;
                at.pending = 2;
                continue;
            }
            w = DictToPlain(w);
            return FrameCheck::Ok;
        }
    }

    // Reads one row to its row end; `columns` is the row's width.
    FrameCheck Row(ReadPoint& at, uint32_t& rowEnd, uint32_t& columns, uint32_t& streamWords) const
    {
        columns = 0;
        streamWords = 0;
        if (!dict_) {
            // The plain stream has no pairs pending: words straight from the frame.
            for (;;) {
                if (at.pos >= count_) return FrameCheck::RunsPastEnd;
                const uint32_t w = LoadFrameWord(words_ + 4 * at.pos);
                ++at.pos;
                ++streamWords;
                if (IsRowEnd(w)) {
                    rowEnd = w;
                    return FrameCheck::Ok;
                }
                columns += Columns(w);
            }
        }
        for (;;) {
            uint32_t w;
            if (FrameCheck c = Next(at, w, streamWords); c != FrameCheck::Ok) return c;
            if (IsRowEnd(w)) {
                rowEnd = w;
                return FrameCheck::Ok;
            }
            columns += Columns(w);
        }
    }

    // Steps over one row the way the blitters skip rows: the stream moves on
    // by length - 1 words, then words are read to a row end.
    FrameCheck Skip(ReadPoint& at, uint32_t length) const
    {
        if (length == 0) return FrameCheck::WrongRowLength;
        at.pos += length - 1;
        uint32_t end, columns, streamWords;
        return Row(at, end, columns, streamWords);
    }

private:
    const uint8_t* words_;
    size_t count_;
    bool dict_;
    std::pair<const uint32_t*, size_t> dictWords_;
};

}  // namespace

FrameCheck ValidateSpriteFrame(const uint8_t* bytes, size_t size, FrameStream stream, const uint32_t* dict,
                               size_t dictWords)
{
    if (bytes == nullptr || size < kSpriteFrameHeaderBytes + 4) return FrameCheck::TooShort;
    if (stream == FrameStream::Dictionary && dict == nullptr) return FrameCheck::NoDictionary;
    const SpriteFrameHeader header = ReadFrameHeader(AsSpriteFrame(bytes));
    if (header.height == 0) return FrameCheck::NoRows;

    const CheckedReader reader(bytes + kSpriteFrameHeaderBytes, (size - kSpriteFrameHeaderBytes) / 4, stream,
                               stream == FrameStream::Dictionary ? dict : nullptr, dictWords);
    ReadPoint at;
    uint32_t previousEnd = 0;
    for (uint32_t row = 0; row < header.height; ++row) {
        const ReadPoint start = at;
        uint32_t rowEnd = 0, columns = 0, streamWords = 0;
        if (FrameCheck c = reader.Row(at, rowEnd, columns, streamWords); c != FrameCheck::Ok) return c;
        if (columns > header.width) return FrameCheck::RowTooWide;
        if (streamWords > kNextRowMask) return FrameCheck::RowTooLong;
        if (row > 0) {
            // The previous row end's length must count this row's stream
            // words, and skipping by it must land on this row's end.
            if (NextRowLength(previousEnd) != streamWords) return FrameCheck::WrongRowLength;
            ReadPoint skipped = start;
            if (FrameCheck c = reader.Skip(skipped, streamWords); c != FrameCheck::Ok) return FrameCheck::WrongRowLength;
            if (!skipped.SamePlace(at)) return FrameCheck::WrongRowLength;
        }
        const bool last = row + 1 == header.height;
        if (IsEndOfFrame(rowEnd) != last) return last ? FrameCheck::MissingEndOfFrame : FrameCheck::EarlyEndOfFrame;
        previousEnd = rowEnd;
    }
    return FrameCheck::Ok;
}

const char* FrameCheckName(FrameCheck check)
{
    switch (check) {
    case FrameCheck::Ok: return "valid";
    case FrameCheck::TooShort: return "frame shorter than its header and one word";
    case FrameCheck::NoRows: return "frame without rows";
    case FrameCheck::RunsPastEnd: return "row runs past the end of the frame";
    case FrameCheck::RowTooWide: return "row wider than the frame";
    case FrameCheck::EarlyEndOfFrame: return "end of frame before the last row";
    case FrameCheck::MissingEndOfFrame: return "last row without the end of frame";
    case FrameCheck::WrongRowLength: return "wrong next-row length";
    case FrameCheck::RowTooLong: return "row of more than 4095 words";
    case FrameCheck::BadReference: return "reference outside the frame dictionary";
    case FrameCheck::ReferenceTooDeep: return "references chained too deep";
    case FrameCheck::NoDictionary: return "dictionary-coded frame without a dictionary";
    }
    return "unknown";
}
