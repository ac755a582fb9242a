// The movie decoder's turn from what the video library decoded to pixels:
// a frame of any pixel layout and size the library can hold, with any
// samples, into a picture of any size; a layout it does not know leaves the
// picture as it was, and nothing is read outside the frame's planes.
//
// Input: byte 0 picks the pixel layout (any the library lists), bytes 1-4
// the frame's and the picture's width and height (1..64), the rest the
// samples, repeated to fill the planes.
#include "fuzz_harness.h"

#include "platform/video_decoder.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <vector>

using namespace platform;

namespace {

const std::vector<AVPixelFormat>& Layouts()
{
    static const std::vector<AVPixelFormat> all = [] {
        std::vector<AVPixelFormat> v;
        for (const AVPixFmtDescriptor* d = av_pix_fmt_desc_next(nullptr); d; d = av_pix_fmt_desc_next(d))
            v.push_back(av_pix_fmt_desc_get_id(d));
        // The one the "IV41" decoder gives first, so that seeds reach it.
        v.insert(v.begin(), AV_PIX_FMT_YUV410P);
        return v;
    }();
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5) return 0;
    AVFrame* frame = av_frame_alloc();
    if (!frame) return 0;
    frame->format = Layouts()[data[0] % Layouts().size()];
    frame->width = 1 + data[1] % 64;
    frame->height = 1 + data[2] % 64;
    const uint32_t width = 1 + data[3] % 64, height = 1 + data[4] % 64;
    if (av_frame_get_buffer(frame, 0) == 0) {
        const uint8_t* samples = data + 5;
        const size_t count = size - 5;
        for (int p = 0; p < AV_NUM_DATA_POINTERS && frame->buf[p]; ++p) {
            uint8_t* at = frame->buf[p]->data;
            for (size_t i = 0; i < frame->buf[p]->size; ++i) at[i] = count ? samples[i % count] : uint8_t(i);
        }
        std::vector<uint32_t> picture(size_t(width) * height, 0xABCDEF);
        const std::vector<uint32_t> before = picture;
        YuvPlanes planes;
        if (YuvPlanesOfFrame(*frame, planes)) {
            ConvertYuvPlanes(planes, width, height, picture);
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x) {
                    const uint32_t v = picture[size_t(y) * width + x];
                    const bool covered = x < uint32_t(frame->width) && y < uint32_t(frame->height);
                    if (v > 0xFFFFFF || (!covered && v != 0xABCDEF)) __builtin_trap();
                }
        } else if (picture != before) {
            __builtin_trap();
        }
    }
    av_frame_free(&frame);
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    // Frames of the decoder's layout: a ramp, flat grey, and a frame
    // narrower and shorter than its picture.
    std::vector<uint8_t> ramp = {0, 31, 23, 31, 23};
    for (int i = 0; i < 256; ++i) ramp.push_back(uint8_t(i));
    std::vector<uint8_t> grey = {0, 15, 15, 15, 15, 128};
    std::vector<uint8_t> small = {0, 3, 2, 40, 9, 16, 235, 90, 240};
    return {ramp, grey, small};
}
