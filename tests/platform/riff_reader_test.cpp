/*
 * Builds small WAVE and AVI files in memory with the writer, reads them back through ReadWave or
 * MediaFile, and compares formats, frames and samples with what went in. For the failure cases it
 * first cuts the bytes or overwrites fields at fixed offsets. Those offsets hold only for the
 * plain PCM layout: a 12-byte RIFF header, "fmt " at 12 with its 16-byte body at 20, "data" at 36
 * and samples from 44. A change in the writer's chunk order or sizes therefore means changing the
 * offsets too.
 */
#include "platform/riff_reader.h"
#include "platform/riff_writer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

WaveFormat Pcm16(uint32_t rate, uint16_t channels = 1)
{
    return WaveFormat::Pcm(rate, channels, 16);
}

bool Read(const std::vector<uint8_t>& bytes, WaveData& out, std::string& error)
{
    auto source = ByteSource::FromMemory(bytes.data(), bytes.size());
    return ReadWave(*source, out, error);
}

// Overwrites four bytes in place, lowest byte first, as RIFF stores its sizes: 12 becomes 0C 00 00
// 00. The vector is not grown, so at + 4 must not exceed its size.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

}  // namespace

TEST(WaveReader, FormatBlocksOfPcmAndOtherFormats)
{
    std::string error;
    WaveData wave;
    // A 16-byte "fmt " chunk: an 18-byte format block, no extra bytes.
    ASSERT_TRUE(Read(WriteWave(Pcm16(22050), std::vector<uint8_t>(100, 7)), wave, error)) << error;
    EXPECT_EQ(wave.format.BlockSize(), 18u);
    EXPECT_EQ(wave.format.samplesPerSec, 22050u);
    EXPECT_EQ(wave.data, std::vector<uint8_t>(100, 7));

    // A format other than PCM with two extra bytes gives a 20-byte block.
    WaveFormat adpcm = Pcm16(11025);
    adpcm.formatTag = 2;
    adpcm.bitsPerSample = 4;
    adpcm.extra = {0x12, 0x34};
    // Reads into the WaveData already filled above, so the format and extra bytes of the earlier
    // file must be replaced. The block is 18 + 2 = 20 bytes.
    ASSERT_TRUE(Read(WriteWave(adpcm, std::vector<uint8_t>(10, 1)), wave, error)) << error;
    EXPECT_EQ(wave.format.BlockSize(), 20u);
    EXPECT_EQ(wave.format.extra, (std::vector<uint8_t>{0x12, 0x34}));
    EXPECT_FALSE(wave.format.IsPlayablePcm());
}

TEST(WaveReader, ADataChunkLongerThanTheFileGivesTheBytesPresent)
{
    std::vector<uint8_t> bytes = WriteWave(Pcm16(22050), std::vector<uint8_t>(64, 3));
    // The data chunk's size field follows "data" at offset 36 + 4.
    PutU32(bytes, 40, 0x7FFFFFF0u);
    std::string error;
    WaveData wave;
    ASSERT_TRUE(Read(bytes, wave, error)) << error;
    EXPECT_EQ(wave.data.size(), 64u);

    // The 44 header bytes stay whole and the size field still holds the huge value, so the count
    // of 10 can come only from the file's end.
    bytes.resize(44 + 10);  // cut inside the data
    ASSERT_TRUE(Read(bytes, wave, error));
    EXPECT_EQ(wave.data.size(), 10u);
}

TEST(WaveReader, BadFilesAreRefused)
{
    const std::vector<uint8_t> good = WriteWave(Pcm16(22050), std::vector<uint8_t>(8, 0));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"only the RIFF header", std::vector<uint8_t>(good.begin(), good.begin() + 12)});
    std::vector<uint8_t> notWave = good;
    // The form type follows the 4-byte tag and the 4-byte size, hence offset 8.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    cases.push_back({"another form", notWave});
    std::vector<uint8_t> shortFmt = good;
    PutU32(shortFmt, 16, 12);  // "fmt " of 12 bytes
    cases.push_back({"short fmt", shortFmt});
    // Drops the samples as well as zeroing the size, so the chunk is truly empty and not merely
    // cut short.
    std::vector<uint8_t> emptyData(good.begin(), good.begin() + 44);
    PutU32(emptyData, 40, 0);
    cases.push_back({"empty data", emptyData});
    WaveFormat odd = Pcm16(8000);
    odd.formatTag = 85;
    odd.extra.assign(4, 9);
    std::vector<uint8_t> hugeExtra = WriteWave(odd, {1, 2});
    // The format body starts at 20 and its fixed fields take 16 bytes, so the count sits at 36. It
    // now claims 65535 bytes where 4 follow.
    hugeExtra[36] = 0xFF;  // the extra count claims more than the chunk holds
    hugeExtra[37] = 0xFF;
    cases.push_back({"extra count past the chunk", hugeExtra});
    for (const Case& c : cases) {
        // Fresh for each case, so neither a message nor data left by the case before can decide
        // the checks.
        std::string error;
        WaveData wave;
        EXPECT_FALSE(Read(c.bytes, wave, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_TRUE(wave.data.empty()) << c.what;
    }
}

TEST(MediaFile, AviStreamsFramesAndSamples)
{
    AviSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.rate = 15;
    spec.videoFormat = BitmapInfo(4, 2, 8, 0, std::vector<uint32_t>(256, 0), 8);
    // Each 4 x 2 frame of 8-bit pixels takes 8 bytes, all holding the frame's own index, so a
    // wrong frame shows in its contents.
    for (uint8_t f = 0; f < 5; ++f) spec.frames.push_back(std::vector<uint8_t>(8, f));
    spec.hasAudio = true;
    spec.audioFormat = Pcm16(8000);
    // 40000 bytes are 20000 mono 16-bit samples.
    for (int i = 0; i < 40000; ++i) spec.audio.push_back(uint8_t(i * 7));
    const std::vector<uint8_t> bytes = WriteAvi(spec);

    MediaFile file;
    std::string error;
    ASSERT_TRUE(file.Open(ByteSource::FromMemory(bytes.data(), bytes.size()), error)) << error;
    const int video = file.FindStream(FourCc("vids"));
    const int audio = file.FindStream(FourCc("auds"));
    ASSERT_GE(video, 0);
    ASSERT_GE(audio, 0);
    EXPECT_EQ(file.Info(video).length, 5u);
    EXPECT_EQ(file.Info(video).rate, 15u);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(file.ReadFrame(video, 3, frame));
    EXPECT_EQ(frame, std::vector<uint8_t>(8, 3));
    EXPECT_FALSE(file.ReadFrame(video, 5, frame));

    WaveFormat format;
    ASSERT_TRUE(file.AudioFormat(audio, format));
    EXPECT_EQ(format.samplesPerSec, 8000u);
    // A run of samples that crosses the sound's chunks reads as one.
    std::vector<uint8_t> samples(30000);
    // Positions and counts go in as samples but the result is in bytes: sample 2000 starts at byte
    // 4000, and 15000 samples fill 30000 bytes.
    ASSERT_EQ(file.ReadSamples(audio, 2000, 15000, samples.data(), samples.size()), 30000u);
    for (int i = 0; i < 30000; ++i) ASSERT_EQ(samples[size_t(i)], uint8_t((4000 + i) * 7)) << i;
    // Only the last sample remains, so 2 bytes come back; starting at the very end gives 0.
    EXPECT_EQ(file.ReadSamples(audio, 19999, 5, samples.data(), samples.size()), 2u);
    EXPECT_EQ(file.ReadSamples(audio, 20000, 5, samples.data(), samples.size()), 0u);
}

TEST(MediaFile, AWaveFileIsOneAudioStream)
{
    const std::vector<uint8_t> bytes = WriteWave(Pcm16(22050), std::vector<uint8_t>(1000, 5));
    MediaFile file;
    std::string error;
    ASSERT_TRUE(file.Open(ByteSource::FromMemory(bytes.data(), bytes.size()), error)) << error;
    EXPECT_EQ(file.FindStream(FourCc("vids")), -1);
    const int audio = file.FindStream(FourCc("auds"));
    ASSERT_EQ(audio, 0);
    // The length counts samples, not bytes: 1000 / 2 = 500.
    EXPECT_EQ(file.Info(audio).length, 500u);
    std::vector<uint8_t> out(2000);
    EXPECT_EQ(file.ReadSamples(audio, 0, 1000, out.data(), out.size()), 1000u);
}

TEST(MediaFile, DamagedMoviesAreRefusedOrCutToTheFile)
{
    AviSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.videoFormat = BitmapInfo(2, 2, 8, 0, {}, 8);
    // Bitmap rows are padded to 4 bytes, so a 2 x 2 frame of 8-bit pixels takes 8 bytes, not 4.
    spec.frames.assign(3, std::vector<uint8_t>(8, 1));
    const std::vector<uint8_t> bytes = WriteAvi(spec);
    std::string error;
    // Nothing at all, one byte less than the 12-byte RIFF header, and a cut within the AVI
    // headers.
    for (size_t cut : {size_t(0), size_t(11), size_t(100)}) {
        MediaFile file;
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EXPECT_FALSE(file.Open(ByteSource::FromMemory(part.data(), part.size()), error)) << cut;
        EXPECT_FALSE(file.IsOpen());
    }
    // Cut inside the movie data: the frames present still read.
    MediaFile file;
    std::vector<uint8_t> part(bytes.begin(), bytes.end() - 40);
    ASSERT_TRUE(file.Open(ByteSource::FromMemory(part.data(), part.size()), error)) << error;
    std::vector<uint8_t> frame;
    EXPECT_TRUE(file.ReadFrame(0, 0, frame));
}
