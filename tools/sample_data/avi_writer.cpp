#include "avi_writer.h"

#include "core/byte_io.h"

namespace {

void FourCc(ByteWriter& w, const char* code)
{
    w.Bytes(code, 4);
}

// Starts a chunk or list and returns the offset of its size field.
size_t Open(ByteWriter& w, const char* id)
{
    FourCc(w, id);
    const size_t at = w.Data().size();
    w.U32(0);
    return at;
}

void Close(ByteWriter& w, size_t sizeAt)
{
    const size_t size = w.Data().size() - sizeAt - 4;
    w.PatchU32(sizeAt, uint32_t(size));
    if (size & 1) w.U8(0);
}

}  // namespace

std::vector<uint8_t> WriteAvi(const AviMovie& movie)
{
    // Rows of a DIB are padded to four bytes and stored bottom row first.
    const uint32_t stride = (movie.width + 3) & ~3u;
    const uint32_t frameBytes = stride * movie.height;
    const uint32_t frameCount = uint32_t(movie.frames.size());

    ByteWriter w;
    const size_t riff = Open(w, "RIFF");
    FourCc(w, "AVI ");

    const size_t hdrl = Open(w, "LIST");
    FourCc(w, "hdrl");
    const size_t avih = Open(w, "avih");
    w.U32(1000000 / movie.framesPerSecond);    // microseconds per frame
    w.U32(frameBytes * movie.framesPerSecond); // max bytes per second
    w.U32(0);                                  // padding granularity
    w.U32(0x10);                               // has an index
    w.U32(frameCount);
    w.U32(0);                                  // initial frames
    w.U32(1);                                  // streams
    w.U32(frameBytes);                         // suggested buffer size
    w.U32(movie.width);
    w.U32(movie.height);
    w.Zeros(16);
    Close(w, avih);

    const size_t strl = Open(w, "LIST");
    FourCc(w, "strl");
    const size_t strh = Open(w, "strh");
    FourCc(w, "vids");
    FourCc(w, "DIB ");
    w.U32(0);                       // flags
    w.U16(0);                       // priority
    w.U16(0);                       // language
    w.U32(0);                       // initial frames
    w.U32(1);                       // scale
    w.U32(movie.framesPerSecond);   // rate: frames per second = rate / scale
    w.U32(0);                       // start
    w.U32(frameCount);              // length
    w.U32(frameBytes);              // suggested buffer size
    w.U32(0xFFFFFFFFu);             // quality: default
    w.U32(0);                       // sample size: varies
    w.I16(0);
    w.I16(0);
    w.I16(int16_t(movie.width));
    w.I16(int16_t(movie.height));
    Close(w, strh);
    const size_t strf = Open(w, "strf");
    w.U32(40);                      // header size
    w.I32(int32_t(movie.width));
    w.I32(int32_t(movie.height));   // positive: bottom row first
    w.U16(1);                       // planes
    w.U16(8);                       // bits per pixel
    w.U32(0);                       // uncompressed
    w.U32(frameBytes);
    w.I32(0);
    w.I32(0);
    w.U32(256);                     // colours used
    w.U32(0);                       // colours important: all
    for (uint32_t colour : movie.palette) {
        w.U8(uint8_t(colour));
        w.U8(uint8_t(colour >> 8));
        w.U8(uint8_t(colour >> 16));
        w.U8(0);
    }
    Close(w, strf);
    Close(w, strl);
    Close(w, hdrl);

    const size_t movi = Open(w, "LIST");
    const size_t moviStart = w.Data().size();
    FourCc(w, "movi");
    std::vector<uint32_t> offsets;
    for (const auto& frame : movie.frames) {
        offsets.push_back(uint32_t(w.Data().size() - moviStart));
        const size_t chunk = Open(w, "00db");
        for (uint32_t y = movie.height; y-- > 0;) {
            w.Bytes(frame.data() + size_t(y) * movie.width, movie.width);
            w.Zeros(stride - movie.width);
        }
        Close(w, chunk);
    }
    Close(w, movi);

    const size_t idx1 = Open(w, "idx1");
    for (uint32_t offset : offsets) {
        FourCc(w, "00db");
        w.U32(0x10);                // key frame
        w.U32(offset);
        w.U32(frameBytes);
    }
    Close(w, idx1);
    Close(w, riff);
    return w.Data();
}
