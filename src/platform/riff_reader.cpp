/*
 * Walks the chunk tree of RIFF files through a ByteSource, which gives bounded reads at any offset
 * from an open file or a copy in memory. ReadChunk cuts a chunk to its parent's range, and the
 * searches and parsers are built on it. ReadWave copies one whole sound out, while MediaFile::Open
 * keeps the source and builds a table of pieces for each stream. ReadFrame and ReadSamples look
 * offsets up in that table and read from the kept source, so they give data only between a
 * successful Open and the next Close.
 */
#include "platform/riff_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Puts the value together byte by byte, so neither the machine's byte order nor the alignment of
// `p` matters: the bytes 34 12 give 0x1234.
uint16_t Le16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

// Each byte is widened to uint32_t before its shift; left as an int, a top byte of 0x80 or more
// shifted by 24 would not fit.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Owns the FILE it is given and closes it on destruction. The size is taken once at opening and
// used for every bounds check; if the file shrinks later, fread comes up short and Read returns
// false.
class FileSource final : public ByteSource {
public:
    FileSource(std::FILE* file, uint64_t size) : file_(file), size_(size) {}
    ~FileSource() override { std::fclose(file_); }
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* out, size_t count) override
    {
        // The count is compared with what is left, because `offset + count` could wrap. With 100
        // bytes, offset 90 and count 20, 20 > 10 fails.
        if (offset > size_ || count > size_ - offset) return false;
        if (count == 0) return true;
        if (std::fseek(file_, long(offset), SEEK_SET) != 0) return false;
        return std::fread(out, 1, count, file_) == count;
    }

private:
    std::FILE* file_;
    uint64_t size_;
};

class MemorySource final : public ByteSource {
public:
    // Copies the bytes, so the caller may release `data` as soon as the constructor returns.
    MemorySource(const void* data, size_t size)
        : bytes_(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
    {
    }
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* out, size_t count) override
    {
        if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
        // An empty vector may have a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (count) std::memcpy(out, bytes_.data() + offset, count);
        return true;
    }

private:
    std::vector<uint8_t> bytes_;
};

// One chunk header inside a parent that ends at `end`; its body is cut to
// what the parent (and so the file) holds.
struct Chunk {
    uint32_t id = 0;
    uint64_t body = 0;  // offset of the first byte after the header
    uint64_t size = 0;  // body bytes present
    uint64_t next = 0;  // offset of the following chunk (word aligned)
};

// Reads the header at `at` and leaves `out` untouched when it returns false. Since `next` is at
// least 8 past `at`, a loop that follows it moves forward and comes to an end.
bool ReadChunk(ByteSource& source, uint64_t at, uint64_t end, Chunk& out)
{
    uint8_t header[8];
    if (at + 8 > end || !source.Read(at, header, 8)) return false;
    out.id = Le32(header);
    out.body = at + 8;
    const uint64_t declared = Le32(header + 4);
    out.size = std::min<uint64_t>(declared, end - out.body);
    // Built from the declared size, not the cut one, so a chunk that overruns its parent also ends
    // the walk. With body 20, end 100 and 200 declared, size is 80 and next is 220, where the
    // following ReadChunk fails. With 5 declared, next is 26, past the pad byte.
    out.next = out.body + declared + (declared & 1);
    return true;
}

// Finds the first chunk `id` between `at` and `end`.
bool FindChunk(ByteSource& source, uint64_t at, uint64_t end, uint32_t id, Chunk& out)
{
    // When nothing matches, `out` is left with the last header read, so callers must use it only
    // after true.
    while (ReadChunk(source, at, end, out)) {
        if (out.id == id) return true;
        at = out.next;
    }
    return false;
}

// The end of the RIFF form at the file's start, cut to the file; 0 when the
// file does not start with a RIFF header of the given form.
uint64_t RiffEnd(ByteSource& source, uint32_t form)
{
    uint8_t header[12];
    if (!source.Read(0, header, 12) || Le32(header) != FourCc("RIFF") || Le32(header + 8) != form) return 0;
    // The declared size does not count the first 8 bytes, hence the addition, done in 64 bits so
    // that a size near 4 GB cannot wrap. 36 declared in a 44-byte file gives 44. A tiny declared
    // size gives an end below 12, and searches from 12 then find nothing.
    return std::min<uint64_t>(uint64_t(Le32(header + 4)) + 8, source.Size());
}

// Fills `out` from the fixed offsets of the wave format record. For PCM whatever follows the 16
// bytes is ignored; for other formats a record of 16 or 17 bytes passes with no extra bytes. When
// the extra count is too large it returns false with the fixed fields already set.
bool ParseWaveFormat(const uint8_t* p, size_t size, WaveFormat& out)
{
    if (size < 16) return false;
    out.formatTag = Le16(p);
    out.channels = Le16(p + 2);
    out.samplesPerSec = Le32(p + 4);
    out.avgBytesPerSec = Le32(p + 8);
    out.blockAlign = Le16(p + 12);
    out.bitsPerSample = Le16(p + 14);
    out.extra.clear();
    if (out.formatTag != 1 && size >= 18) {
        const size_t extra = Le16(p + 16);
        // `size` is at least 18 here, so the subtraction cannot wrap. A 20-byte record may claim
        // at most 2 extra bytes.
        if (extra > size - 18) return false;
        out.extra.assign(p + 18, p + 18 + extra);
    }
    return true;
}

}  // namespace

std::unique_ptr<ByteSource> ByteSource::OpenFile(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // On some systems fopen succeeds on a directory, so that is tested separately. No FileSource
    // owns the handle yet, so it must be closed here.
    if (error || std::filesystem::is_directory(path, error)) {
        std::fclose(file);
        return nullptr;
    }
    return std::make_unique<FileSource>(file, uint64_t(size));
}

std::unique_ptr<ByteSource> ByteSource::FromMemory(const void* data, size_t size)
{
    return std::make_unique<MemorySource>(data, size);
}

WaveFormat WaveFormat::Pcm(uint32_t rate, uint16_t channels, uint16_t bits)
{
    WaveFormat f;
    f.formatTag = 1;
    f.channels = channels;
    f.samplesPerSec = rate;
    f.bitsPerSample = bits;
    // One sample of all channels together: 2 channels of 16 bits give 4 bytes, and at a rate of
    // 22050 that makes 88200 bytes per second.
    f.blockAlign = uint16_t(channels * bits / 8);
    f.avgBytesPerSec = rate * f.blockAlign;
    return f;
}

bool WaveFormat::IsPlayablePcm() const
{
    // The byte rate is not part of the test; only the block alignment must agree with the channels
    // and bits.
    return formatTag == 1 && (channels == 1 || channels == 2) && (bitsPerSample == 8 || bitsPerSample == 16) &&
           samplesPerSec >= 100 && samplesPerSec <= 200000 && blockAlign == channels * bitsPerSample / 8;
}

bool ReadWave(ByteSource& source, WaveData& out, std::string& error)
{
    out = WaveData{};
    const uint64_t end = RiffEnd(source, FourCc("WAVE"));
    if (end == 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    Chunk fmt;
    // Offset 12 is just past the RIFF code, its size and the form code. The search for "data"
    // starts there again, so the two chunks may come in either order.
    if (!FindChunk(source, 12, end, FourCc("fmt "), fmt) || fmt.size < 16) {
        error = "no format chunk";
        return false;
    }
    uint8_t head[18] = {};
    if (!source.Read(fmt.body, head, 16)) {
        error = "short format chunk";
        return false;
    }
    // Filled on the side and moved to `out` only at the end, so a failure halfway leaves `out` in
    // its cleared state.
    WaveData result;
    // With exactly 16 bytes this cannot fail, and it does not look at an extra count; that part is
    // read below, straight from the source.
    ParseWaveFormat(head, 16, result.format);
    if (result.format.formatTag != 1) {
        // Other formats carry a count of extra bytes, which must lie inside
        // the chunk.
        if (fmt.size < 18 || !source.Read(fmt.body + 16, head + 16, 2)) {
            error = "short format chunk";
            return false;
        }
        const uint16_t extra = Le16(head + 16);
        // `fmt.size` is at least 18 at this point, so the subtraction cannot wrap.
        if (extra > fmt.size - 18) {
            error = "format chunk shorter than its extra bytes";
            return false;
        }
        result.format.extra.resize(extra);
        if (extra && !source.Read(fmt.body + 18, result.format.extra.data(), extra)) {
            error = "short format chunk";
            return false;
        }
    }
    Chunk data;
    if (!FindChunk(source, 12, end, FourCc("data"), data)) {
        error = "no data chunk";
        return false;
    }
    // Only what the file really holds is allocated and read.
    if (data.size == 0) {
        error = "empty data chunk";
        return false;
    }
    // `data.size` was cut to the file by ReadChunk and RiffEnd, so a false declared size cannot
    // cause a larger allocation than the file itself.
    result.data.resize(size_t(data.size));
    if (!source.Read(data.body, result.data.data(), result.data.size())) {
        error = "unreadable data chunk";
        return false;
    }
    out = std::move(result);
    return true;
}

bool LoadWaveFile(const std::filesystem::path& path, WaveData& out, std::string& error)
{
    // ReadWave is not reached when opening fails, so `out` is cleared here as well. `error` is
    // written only on failure and keeps its old text on success.
    out = WaveData{};
    std::unique_ptr<ByteSource> source = ByteSource::OpenFile(path);
    if (!source) {
        error = "cannot open the file";
        return false;
    }
    return ReadWave(*source, out, error);
}

// One stream: its header values, its raw format record and the places in the file where its bytes
// lie.
struct MediaFile::Stream {
    StreamInfo info;
    std::vector<uint8_t> format;
    struct Piece {
        uint64_t offset;
        uint32_t size;
        uint64_t before;  // stream bytes in the earlier pieces
    };
    // In file order, with `before` never falling from one piece to the next; the binary search in
    // ReadSamples depends on that.
    std::vector<Piece> pieces;
    uint64_t bytes = 0;
    // Bytes per sample of an audio stream: its sample size, else the format's
    // block alignment.
    uint32_t SampleBytes() const
    {
        if (info.sampleSize) return info.sampleSize;
        // The block alignment lies at offset 12 of a wave format record, so 14 bytes must be
        // there. A result of 0 makes ReadSamples give up.
        return format.size() >= 14 ? Le16(format.data() + 12) : 0;
    }
};

// Constructor and destructor are defined here because Stream is complete only in this file, and
// the vector needs the complete type to destroy its elements.
MediaFile::MediaFile() = default;
MediaFile::~MediaFile() = default;

void MediaFile::Close()
{
    source_.reset();
    streams_.clear();
}

bool MediaFile::OpenFile(const std::filesystem::path& path, std::string& error)
{
    std::unique_ptr<ByteSource> source = ByteSource::OpenFile(path);
    if (!source) {
        // Open closes the former file before anything else; a failure to open the new one does the
        // same, so no old streams stay behind.
        Close();
        error = "cannot open the file";
        return false;
    }
    return Open(std::move(source), error);
}

bool MediaFile::Open(std::unique_ptr<ByteSource> source, std::string& error)
{
    Close();
    if (!source) {
        error = "no file";
        return false;
    }
    // Stored before parsing because the parsers read through `source_`. If they fail, the Close
    // below drops it together with any streams already added.
    source_ = std::move(source);
    bool ok = false;
    if (uint64_t end = RiffEnd(*source_, FourCc("AVI "))) ok = ParseAvi(12, end, error);
    else if (uint64_t end = RiffEnd(*source_, FourCc("WAVE"))) ok = ParseWave(12, end, error);
    else error = "not a RIFF AVI or WAVE file";
    if (!ok) Close();
    return ok;
}

bool MediaFile::ParseWave(uint64_t begin, uint64_t end, std::string& error)
{
    Chunk fmt, data;
    if (!FindChunk(*source_, begin, end, FourCc("fmt "), fmt) || fmt.size < 16 || fmt.size > kMaxFormatBytes) {
        error = "no usable format chunk";
        return false;
    }
    if (!FindChunk(*source_, begin, end, FourCc("data"), data)) {
        error = "no data chunk";
        return false;
    }
    Stream s;
    s.format.resize(size_t(fmt.size));
    if (!source_->Read(fmt.body, s.format.data(), s.format.size())) {
        error = "short format chunk";
        return false;
    }
    WaveFormat format;
    // A zero block alignment is turned away because the length below is divided by it.
    if (!ParseWaveFormat(s.format.data(), s.format.size(), format) || format.blockAlign == 0) {
        error = "bad wave format";
        return false;
    }
    s.info.type = FourCc("auds");
    s.info.scale = 1;
    s.info.rate = format.samplesPerSec;
    s.info.sampleSize = format.blockAlign;
    // Counted in whole blocks: 88200 bytes with a block alignment of 4 give 22050 samples, and a
    // broken last block is not counted.
    s.info.length = uint32_t(std::min<uint64_t>(data.size / format.blockAlign, UINT32_MAX));
    s.info.suggestedBufferSize = format.avgBytesPerSec;
    // The whole data chunk becomes a single piece, so ReadSamples serves WAVE and AVI sound alike.
    // Piece sizes are 32 bits wide, hence the cap.
    s.pieces.push_back({data.body, uint32_t(std::min<uint64_t>(data.size, UINT32_MAX)), 0});
    s.bytes = s.pieces.back().size;
    streams_.push_back(std::move(s));
    return true;
}

// Takes the first "hdrl" list and the first "movi" list and passes over later ones. IndexMovi
// files a chunk only under a stream that already exists, so pieces are gathered only where "hdrl"
// comes before "movi".
bool MediaFile::ParseAvi(uint64_t begin, uint64_t end, std::string& error)
{
    Chunk chunk;
    uint64_t at = begin;
    bool haveHeader = false, haveMovi = false;
    while (ReadChunk(*source_, at, end, chunk)) {
        // Moved on before the tests, so that each `continue` below goes to the following chunk.
        at = chunk.next;
        if (chunk.id != FourCc("LIST") || chunk.size < 4) continue;
        uint8_t kind[4];
        if (!source_->Read(chunk.body, kind, 4)) break;
        const uint64_t listEnd = chunk.body + chunk.size;
        if (Le32(kind) == FourCc("hdrl") && !haveHeader) {
            haveHeader = true;
            Chunk sub;
            for (uint64_t s = chunk.body + 4; ReadChunk(*source_, s, listEnd, sub); s = sub.next) {
                if (sub.id != FourCc("LIST") || sub.size < 4) continue;
                uint8_t subKind[4];
                if (!source_->Read(sub.body, subKind, 4) || Le32(subKind) != FourCc("strl")) continue;
                if (streams_.size() >= kMaxStreams) {
                    error = "too many streams";
                    return false;
                }
                const uint64_t strlEnd = sub.body + sub.size;
                Chunk strh, strf;
                Stream stream;
                // 48 bytes reach to the end of the sample size at offset 44, the last field taken;
                // whatever follows it is not read.
                if (FindChunk(*source_, sub.body + 4, strlEnd, FourCc("strh"), strh) && strh.size >= 48) {
                    uint8_t h[48];
                    if (!source_->Read(strh.body, h, 48)) return false;
                    stream.info.type = Le32(h);
                    stream.info.handler = Le32(h + 4);
                    stream.info.scale = Le32(h + 20);
                    stream.info.rate = Le32(h + 24);
                    stream.info.start = Le32(h + 28);
                    stream.info.length = Le32(h + 32);
                    stream.info.suggestedBufferSize = Le32(h + 36);
                    stream.info.sampleSize = Le32(h + 44);
                } else {
                    error = "stream without a header";
                    return false;
                }
                // A stream without a format record is still kept with an empty one, so the streams
                // after it keep their numbers.
                if (FindChunk(*source_, sub.body + 4, strlEnd, FourCc("strf"), strf)) {
                    if (strf.size > kMaxFormatBytes) {
                        error = "stream format too large";
                        return false;
                    }
                    stream.format.resize(size_t(strf.size));
                    if (!source_->Read(strf.body, stream.format.data(), stream.format.size())) return false;
                }
                // The position in `streams_` is the stream number that chunk ids in "movi" refer
                // to, so the order of the "strl" lists must be kept.
                streams_.push_back(std::move(stream));
            }
        } else if (Le32(kind) == FourCc("movi") && !haveMovi) {
            haveMovi = true;
            IndexMovi(chunk.body + 4, listEnd, 0);
        }
    }
    if (!haveHeader || streams_.empty()) {
        error = "no stream headers";
        return false;
    }
    if (!haveMovi) {
        error = "no movie data";
        return false;
    }
    return true;
}

// Adds a piece to its stream for each data chunk found, in file order. Empty chunks are added too,
// because they hold the place of a dropped frame and ReadFrame counts by piece.
void MediaFile::IndexMovi(uint64_t begin, uint64_t end, int depth)
{
    Chunk chunk;
    for (uint64_t at = begin; ReadChunk(*source_, at, end, chunk); at = chunk.next) {
        if (chunk.id == FourCc("LIST")) {
            // Interleaved files group chunks in "rec " lists; one level only.
            if (depth == 0 && chunk.size >= 4) IndexMovi(chunk.body + 4, chunk.body + chunk.size, 1);
            continue;
        }
        const char c0 = char(chunk.id & 0xFF), c1 = char((chunk.id >> 8) & 0xFF);
        // The first two characters are the stream number in decimal: "01wb" belongs to stream 1.
        // The last two are not checked.
        if (c0 < '0' || c0 > '9' || c1 < '0' || c1 > '9') continue;
        const size_t index = size_t((c0 - '0') * 10 + (c1 - '0'));
        if (index >= streams_.size()) continue;
        Stream& s = streams_[index];
        const uint32_t size = uint32_t(std::min<uint64_t>(chunk.size, UINT32_MAX));
        // `s.bytes` is the running total before this piece: sizes 100, 0 and 50 get `before`
        // values 0, 100 and 100, and the total ends at 150.
        s.pieces.push_back({chunk.body, size, s.bytes});
        s.bytes += size;
    }
}

int MediaFile::FindStream(uint32_t type) const
{
    for (size_t i = 0; i < streams_.size(); ++i)
        if (streams_[i].info.type == type) return int(i);
    return -1;
}

size_t MediaFile::StreamCount() const
{
    return streams_.size();
}

const StreamInfo& MediaFile::Info(int stream) const
{
    // at() throws std::out_of_range for a bad index; a negative one becomes a huge size_t and
    // throws as well. AudioFormat returns false instead.
    return streams_.at(size_t(stream)).info;
}

const std::vector<uint8_t>& MediaFile::FormatBytes(int stream) const
{
    return streams_.at(size_t(stream)).format;
}

bool MediaFile::AudioFormat(int stream, WaveFormat& out) const
{
    if (stream < 0 || size_t(stream) >= streams_.size()) return false;
    const std::vector<uint8_t>& f = streams_[size_t(stream)].format;
    return ParseWaveFormat(f.data(), f.size(), out);
}

bool MediaFile::ReadFrame(int stream, uint32_t frame, std::vector<uint8_t>& out)
{
    out.clear();
    if (!source_ || stream < 0 || size_t(stream) >= streams_.size()) return false;
    const Stream& s = streams_[size_t(stream)];
    if (frame >= s.pieces.size()) return false;
    const Stream::Piece& piece = s.pieces[frame];
    out.resize(piece.size);
    if (!source_->Read(piece.offset, out.data(), out.size())) {
        out.clear();
        return false;
    }
    return true;
}

size_t MediaFile::ReadSamples(int stream, uint32_t first, uint32_t count, uint8_t* out, size_t outSize)
{
    if (!source_ || stream < 0 || size_t(stream) >= streams_.size() || !out) return 0;
    const Stream& s = streams_[size_t(stream)];
    const uint32_t sampleBytes = s.SampleBytes();
    if (sampleBytes == 0) return 0;
    const uint64_t start = uint64_t(first) * sampleBytes;
    if (start >= s.bytes) return 0;
    // Cut to the stream, then to the buffer, then to whole samples. With 4-byte samples, first 10,
    // count 100, 200 stream bytes and a 50-byte buffer: start 40, want 160, then 50, then 48.
    uint64_t want = std::min<uint64_t>(uint64_t(count) * sampleBytes, s.bytes - start);
    want = std::min<uint64_t>(want, outSize);
    want -= want % sampleBytes;
    // The piece holding `start`: the last whose first byte is at or before it.
    auto it = std::upper_bound(s.pieces.begin(), s.pieces.end(), start,
                               [](uint64_t v, const Stream::Piece& p) { return v < p.before; });
    size_t done = 0;
    uint64_t position = start;
    // upper_bound gives the first piece that begins after `start`. The first piece begins at 0 and
    // the stream is not empty here, so stepping back one is valid. For `before` values 0, 100, 100
    // and start 100 it lands on the last piece, past the empty one.
    for (--it; it != s.pieces.end() && done < want; ++it) {
        const uint64_t inPiece = position - it->before;
        // Passes over empty pieces between filled ones.
        if (inPiece >= it->size) continue;
        const size_t take = size_t(std::min<uint64_t>(it->size - inPiece, want - done));
        // One failed read gives 0 for the whole call, even if earlier pieces have already been
        // copied into `out`.
        if (!source_->Read(it->offset + inPiece, out + done, take)) return 0;
        done += take;
        position += take;
    }
    return done;
}

}  // namespace platform
