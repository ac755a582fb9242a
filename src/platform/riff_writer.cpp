/*
 * Builds WAVE and AVI files in memory with a Writer that appends little-endian values to one byte
 * vector. Open leaves room for a chunk's size and Close fills it in once the body is known, so
 * nested chunks must be closed from the inside out. WriteAvi writes the stream headers, then sound
 * and picture chunks in turn while noting where each went, and last an index made from those
 * notes.
 */
#include "platform/riff_writer.h"

#include <algorithm>

namespace platform {

namespace {

// Only appends, apart from Close, which patches a size field. Places are kept as indexes because a
// pointer would dangle once the vector grows.
class Writer {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void Code(uint32_t code) { U32(code); }
    void Bytes(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }
    void Bytes(const uint8_t* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    // Starts a chunk and returns where its size goes.
    size_t Open(uint32_t id)
    {
        Code(id);
        const size_t at = bytes.size();
        U32(0);
        return at;
    }
    void Close(size_t at)
    {
        // Leaves out the size field's own 4 bytes. A 5-byte body is recorded as 5 and followed by
        // one zero byte; a parent closed later counts that pad byte in its own size.
        const size_t size = bytes.size() - at - 4;
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(size >> (8 * i));
        if (size & 1) U8(0);
    }
    void Format(const WaveFormat& f)
    {
        U16(f.formatTag);
        U16(f.channels);
        U32(f.samplesPerSec);
        U32(f.avgBytesPerSec);
        U16(f.blockAlign);
        U16(f.bitsPerSample);
        // Plain PCM stays at 16 bytes; other formats carry their extra count even when it is 0.
        if (f.formatTag != 1 || !f.extra.empty()) {
            U16(uint16_t(f.extra.size()));
            Bytes(f.extra);
        }
    }
    std::vector<uint8_t> bytes;
};

}  // namespace

std::vector<uint8_t> WriteWave(const WaveFormat& format, const std::vector<uint8_t>& data)
{
    Writer w;
    const size_t riff = w.Open(FourCc("RIFF"));
    w.Code(FourCc("WAVE"));
    const size_t fmt = w.Open(FourCc("fmt "));
    w.Format(format);
    w.Close(fmt);
    const size_t body = w.Open(FourCc("data"));
    w.Bytes(data);
    w.Close(body);
    w.Close(riff);
    // A member is not moved implicitly on return, so without std::move the whole file would be
    // copied.
    return std::move(w.bytes);
}

std::vector<uint8_t> BitmapInfo(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression,
                                const std::vector<uint32_t>& palette, uint32_t imageSize)
{
    Writer w;
    w.U32(40);
    w.U32(uint32_t(width));
    w.U32(uint32_t(height));
    w.U16(1);
    w.U16(bitCount);
    w.U32(compression);
    w.U32(imageSize);
    w.U32(0);
    w.U32(0);
    w.U32(uint32_t(palette.size()));
    w.U32(0);
    // The low byte of a colour goes first and its top byte is dropped: 0x00112233 is written as 33
    // 22 11 00.
    for (uint32_t colour : palette) {
        w.U8(uint8_t(colour));
        w.U8(uint8_t(colour >> 8));
        w.U8(uint8_t(colour >> 16));
        w.U8(0);
    }
    return std::move(w.bytes);
}

std::vector<uint8_t> WriteAvi(const AviSpec& spec)
{
    const uint32_t frameCount = uint32_t(spec.frames.size());
    uint32_t largestFrame = 0;
    for (const auto& f : spec.frames) largestFrame = std::max(largestFrame, uint32_t(f.size()));
    const uint32_t blockAlign = std::max<uint32_t>(spec.audioFormat.blockAlign, 1);
    uint32_t audioChunk = spec.audioChunkBytes ? spec.audioChunkBytes : spec.audioFormat.avgBytesPerSec;
    // Rounded down to whole sample blocks but to no less than one: with an alignment of 4, 1001
    // becomes 1000 and 3 becomes 4. A zero here would keep the sound loop below from moving on.
    audioChunk = std::max(audioChunk - audioChunk % blockAlign, blockAlign);
    const bool audio = spec.hasAudio;
    const uint32_t rate = spec.rate ? spec.rate : 1;
    const uint32_t scale = spec.scale ? spec.scale : 1;

    Writer w;
    const size_t riff = w.Open(FourCc("RIFF"));
    w.Code(FourCc("AVI "));
    const size_t hdrl = w.Open(FourCc("LIST"));
    w.Code(FourCc("hdrl"));
    const size_t avih = w.Open(FourCc("avih"));
    w.U32(uint32_t(uint64_t(1000000) * scale / rate));  // microseconds per frame
    w.U32(0);
    w.U32(0);
    w.U32(0x10);  // has an index
    w.U32(frameCount);
    w.U32(0);
    w.U32(audio ? 2 : 1);
    w.U32(std::max(largestFrame, audioChunk));
    w.U32(spec.width);
    w.U32(spec.height);
    w.Zeros(16);
    w.Close(avih);

    // Writes one "strl" list. The field order matches the offsets that MediaFile::ParseAvi reads:
    // scale at 20, rate at 24, sample size at 44.
    auto streamHeader = [&](uint32_t type, uint32_t handler, uint32_t sScale, uint32_t sRate, uint32_t length,
                            uint32_t suggested, uint32_t sampleSize, const std::vector<uint8_t>& format) {
        const size_t strl = w.Open(FourCc("LIST"));
        w.Code(FourCc("strl"));
        const size_t strh = w.Open(FourCc("strh"));
        w.Code(type);
        w.Code(handler);
        w.U32(0);
        w.U16(0);
        w.U16(0);
        w.U32(0);
        w.U32(sScale);
        w.U32(sRate);
        w.U32(0);  // start
        w.U32(length);
        w.U32(suggested);
        w.U32(0xFFFFFFFFu);
        w.U32(sampleSize);
        w.U16(0);
        w.U16(0);
        w.U16(uint16_t(spec.width));
        w.U16(uint16_t(spec.height));
        w.Close(strh);
        const size_t strf = w.Open(FourCc("strf"));
        w.Bytes(format);
        w.Close(strf);
        w.Close(strl);
    };
    streamHeader(FourCc("vids"), spec.handler ? spec.handler : FourCc("DIB "), scale, rate, frameCount, largestFrame,
                 0, spec.videoFormat);
    if (audio) {
        Writer f;
        f.Format(spec.audioFormat);
        // Format leaves the extra count out for plain PCM; it is added here so that the stream's
        // record has the full 18 bytes.
        if (spec.audioFormat.formatTag == 1 && spec.audioFormat.extra.empty()) f.U16(0);
        streamHeader(FourCc("auds"), 0, 1, spec.audioFormat.samplesPerSec, uint32_t(spec.audio.size() / blockAlign),
                     audioChunk, blockAlign, f.bytes);
    }
    w.Close(hdrl);

    struct Entry {
        uint32_t id, offset, size;
    };
    std::vector<Entry> index;
    const size_t movi = w.Open(FourCc("LIST"));
    const size_t moviStart = w.bytes.size();
    w.Code(FourCc("movi"));
    size_t audioDone = 0;
    auto writeChunk = [&](uint32_t id, const uint8_t* data, size_t size) {
        // Noted before the header is written, so the offset points at the chunk's id. It is
        // measured from the "movi" code, which puts the first chunk at 4.
        index.push_back({id, uint32_t(w.bytes.size() - moviStart), uint32_t(size)});
        const size_t chunk = w.Open(id);
        w.Bytes(data, size);
        w.Close(chunk);
    };
    // Writes whole sound chunks until `upTo` is reached, so it may run past it by part of a chunk.
    // Without sound it does nothing.
    auto writeAudioUpTo = [&](size_t upTo) {
        while (audio && audioDone < std::min(upTo, spec.audio.size())) {
            const size_t n = std::min<size_t>(audioChunk, spec.audio.size() - audioDone);
            writeChunk(FourCc("01wb"), spec.audio.data() + audioDone, n);
            audioDone += n;
        }
    };
    // Sound runs one chunk ahead of the picture, as players expect.
    writeAudioUpTo(audioChunk);
    for (uint32_t i = 0; i < frameCount; ++i) {
        // Sound bytes due by the end of frame `i`, plus the lead. At 10 frames and 88200 bytes per
        // second with one-second chunks, frame 0 gives 8820 + 88200 = 97020, so a second chunk
        // precedes it; the third waits for frame 10.
        const uint64_t due = (uint64_t(i) + 1) * scale * spec.audioFormat.avgBytesPerSec / rate + audioChunk;
        writeAudioUpTo(size_t(due));
        writeChunk(FourCc("00db"), spec.frames[i].data(), spec.frames[i].size());
    }
    // Writes the sound that lasts longer than the picture.
    writeAudioUpTo(spec.audio.size());
    w.Close(movi);

    const size_t idx1 = w.Open(FourCc("idx1"));
    for (const Entry& e : index) {
        w.Code(e.id);
        w.U32(0x10);
        w.U32(e.offset);
        w.U32(e.size);
    }
    w.Close(idx1);
    w.Close(riff);
    return std::move(w.bytes);
}

}  // namespace platform
