// Our own RIFF reader: WAVE sound files read whole, and AVI movies (or WAVE
// files) opened as streams that are read a frame or a run of samples at a
// time. Every size in the file is checked against what the file holds before
// anything is allocated or read; nothing is ever read past the file's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A four-character code as it lies in the file ("RIFF" -> 'R' in the low byte).
constexpr uint32_t FourCc(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
           uint32_t(uint8_t(code[3])) << 24;
}

// Bytes to read from: a file or a block in memory. Reads at any offset; a read
// that would pass the end fails and reads nothing.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    virtual bool Read(uint64_t offset, void* out, size_t count) = 0;

    // The file at `path`; null when it cannot be opened.
    static std::unique_ptr<ByteSource> OpenFile(const std::filesystem::path& path);
    // A copy of `size` bytes at `data`.
    static std::unique_ptr<ByteSource> FromMemory(const void* data, size_t size);
};

// The wave format of a sound: the 16 bytes of the PCM format record and the
// extra bytes that other formats carry after their count.
struct WaveFormat {
    uint16_t formatTag = 0;  // 1 = PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;

    // Size of the format block the game's wave reader hands out: the 18-byte
    // record (16 bytes and the extra count) and the extra bytes.
    size_t BlockSize() const { return 18 + extra.size(); }
    // PCM with 8 or 16 bits per sample, 1 or 2 channels, a sane rate and a
    // block alignment that matches: what the mixer can play.
    bool IsPlayablePcm() const;
    // Plain PCM of that rate, channel count and sample size, its block
    // alignment and byte rate following from them.
    static WaveFormat Pcm(uint32_t rate, uint16_t channels, uint16_t bits);
};

// A whole WAVE file: its format and the bytes of its "data" chunk.
struct WaveData {
    WaveFormat format;
    std::vector<uint8_t> data;
};

// Reads a whole RIFF WAVE file. The "data" chunk is read as far as the file
// holds it (a chunk declared longer than the file gives the bytes present);
// an empty one fails. On failure `out` is cleared and `error` says why.
bool ReadWave(ByteSource& source, WaveData& out, std::string& error);
bool LoadWaveFile(const std::filesystem::path& path, WaveData& out, std::string& error);

// What a stream of a movie or sound file says about itself.
struct StreamInfo {
    uint32_t type = 0;                 // FourCc("vids") or FourCc("auds")
    uint32_t handler = 0;              // the codec's code for video
    uint32_t scale = 1;                // rate / scale = samples (frames) per second
    uint32_t rate = 0;
    uint32_t start = 0;                // first sample (frame)
    uint32_t length = 0;               // samples (frames)
    uint32_t suggestedBufferSize = 0;  // bytes
    uint32_t sampleSize = 0;           // bytes per sample; 0 = one chunk per sample (video)
};

// An AVI movie, or a WAVE file seen as a file with one audio stream, opened
// for reading stream by stream.
class MediaFile {
public:
    // Limits that bound what a file may make us keep.
    static constexpr size_t kMaxStreams = 16;
    static constexpr size_t kMaxFormatBytes = 4096;

    MediaFile();
    ~MediaFile();
    MediaFile(const MediaFile&) = delete;
    MediaFile& operator=(const MediaFile&) = delete;

    // Opens a RIFF "AVI " or "WAVE" file. False, with `error` set, when the
    // file is not one or a header is damaged.
    bool Open(std::unique_ptr<ByteSource> source, std::string& error);
    bool OpenFile(const std::filesystem::path& path, std::string& error);
    void Close();
    bool IsOpen() const { return source_ != nullptr; }

    // Index of the first stream of `type`, or -1.
    int FindStream(uint32_t type) const;
    size_t StreamCount() const;
    const StreamInfo& Info(int stream) const;
    // The stream's format record as stored (a BITMAPINFO for video, a wave
    // format for audio).
    const std::vector<uint8_t>& FormatBytes(int stream) const;
    // The audio stream's format read from its format record; false when the
    // record is too short.
    bool AudioFormat(int stream, WaveFormat& out) const;

    // Reads frame `frame` (counted from the stream's first chunk) of a
    // video stream into `out`. An empty frame (a dropped frame) gives no
    // bytes and succeeds. False for a frame outside the stream or a failed read.
    bool ReadFrame(int stream, uint32_t frame, std::vector<uint8_t>& out);
    // Reads up to `count` samples from sample `first` of an audio stream into
    // `out` (at most `outSize` bytes; whole samples only). Returns the bytes
    // read; 0 at or past the end of the stream or on a failed read.
    size_t ReadSamples(int stream, uint32_t first, uint32_t count, uint8_t* out, size_t outSize);

private:
    struct Stream;
    bool ParseAvi(uint64_t begin, uint64_t end, std::string& error);
    bool ParseWave(uint64_t begin, uint64_t end, std::string& error);
    void IndexMovi(uint64_t begin, uint64_t end, int depth);

    std::unique_ptr<ByteSource> source_;
    std::vector<Stream> streams_;
};

}  // namespace platform
