// The "IV41" video format, decoded by libavcodec into planar YUV and turned
// into RGB pixels here.
#include "platform/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>

namespace platform {

namespace {

// Open must succeed before the first Decode, because it creates the context, packet and frame that
// Decode uses without testing them. The three are owned here and reused for every stored frame.
class Iv41Decoder final : public VideoDecoder {
public:
    // The library's free functions accept null pointers, so this also cleans up after an Open that
    // stopped halfway.
    ~Iv41Decoder() override
    {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }

    bool Open(const BitmapFormat& format, std::string& error)
    {
        const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_INDEO4);
        if (!codec) {
            error = "the video library has no decoder for \"IV41\"";
            return false;
        }
        context_ = avcodec_alloc_context3(codec);
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (!context_ || !packet_ || !frame_) {
            error = "out of memory";
            return false;
        }
        context_->width = int(format.Width());
        context_->height = int(format.Height());
        // With several threads the library may hold frames back and deliver them some packets
        // later. One thread lets Decode expect the picture of the packet it has just sent.
        context_->thread_count = 1;
        if (avcodec_open2(context_, codec, nullptr) < 0) {
            error = "the \"IV41\" decoder did not open";
            return false;
        }
        SetSize(format.Width(), format.Height());
        return true;
    }

    bool Decode(const uint8_t* data, size_t size, bool hurryUp) override
    {
        if (size == 0) return true;
        // At most 64 MiB, which also keeps the conversion of size to int below from overflowing.
        if (size > (64u << 20)) return false;
        // The library reads a little past the end of a packet.
        padded_.assign(data, data + size);
        padded_.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        // Resets the packet's fields from the previous call before they point at the new contents
        // of padded_, whose storage may have moved.
        av_packet_unref(packet_);
        packet_->data = padded_.data();
        // The packet's size excludes the zero padding, which is there only for the library to read
        // over.
        packet_->size = int(size);
        // While hurrying, only frames that no other frame refers to may be skipped. The others are
        // still decoded, because later frames build on them.
        context_->skip_frame = hurryUp ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        if (avcodec_send_packet(context_, packet_) < 0) return false;
        bool got = false;
        // Takes out everything the library has ready. If one packet yields several frames, each
        // conversion overwrites the one before and the last stays in picture_.
        while (avcodec_receive_frame(context_, frame_) == 0) {
            if (!hurryUp) Convert();
            got = true;
            av_frame_unref(frame_);
        }
        // A hurried packet may rightly yield no frame, since the library was allowed to discard
        // it. Otherwise no frame means failure.
        return got || hurryUp;
    }

private:
    void Convert()
    {
        YuvPlanes planes;
        // A frame in a layout that is not accepted leaves picture_ as it was.
        if (YuvPlanesOfFrame(*frame_, planes)) ConvertYuvPlanes(planes, width_, height_, picture_);
    }

    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<uint8_t> padded_;
};

}  // namespace

bool YuvPlanesOfFrame(const AVFrame& frame, YuvPlanes& out)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    if (!desc || !(desc->flags & AV_PIX_FMT_FLAG_PLANAR) || (desc->flags & AV_PIX_FMT_FLAG_RGB) ||
        (desc->flags & AV_PIX_FMT_FLAG_BITSTREAM) || (desc->flags & AV_PIX_FMT_FLAG_HWACCEL) ||
        desc->nb_components < 3 || frame.width < 0 || frame.height < 0)
        return false;
    // Luma and each chroma component alone in its own plane, one byte a
    // sample: semi-planar layouts (chroma pairs in one plane) and deeper
    // samples would be read as something else, or past their plane.
    for (int c = 0; c < 3; ++c) {
        // The plane number must equal the component number, which fixes the order as luma, first
        // chroma, second chroma. On false, out may already hold some planes and must not be used.
        const AVComponentDescriptor& comp = desc->comp[c];
        if (comp.plane != c || comp.depth != 8 || comp.step != 1 || comp.offset != 0 || comp.shift != 0 ||
            !frame.data[c])
            return false;
        out.plane[c] = frame.data[c];
        out.stride[c] = frame.linesize[c];
    }
    out.width = uint32_t(frame.width);
    out.height = uint32_t(frame.height);
    out.chromaShiftW = desc->log2_chroma_w;
    out.chromaShiftH = desc->log2_chroma_h;
    return true;
}

void ConvertYuvPlanes(const YuvPlanes& planes, uint32_t width, uint32_t height, std::vector<uint32_t>& picture)
{
    if (picture.size() != size_t(width) * height) return;
    // The decoded frame can differ in size from the movie's picture, so only the area common to
    // both is written.
    const uint32_t w = std::min(width, planes.width);
    const uint32_t h = std::min(height, planes.height);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* ly = planes.plane[0] + ptrdiff_t(y) * planes.stride[0];
        // With a vertical shift of 2, rows 0 to 3 share chroma row 0 and rows 4 to 7 share row 1.
        // The row number is made signed because a stride may be negative.
        const uint8_t* lu = planes.plane[1] + ptrdiff_t(y >> planes.chromaShiftH) * planes.stride[1];
        const uint8_t* lv = planes.plane[2] + ptrdiff_t(y >> planes.chromaShiftH) * planes.stride[2];
        uint32_t* out = picture.data() + size_t(y) * width;
        for (uint32_t x = 0; x < w; ++x) {
            // Fixed point in units of 1/256, with 128 added later to round. With neutral chroma,
            // luma 16 gives 128 >> 8 = 0, and luma 235 gives (219 * 298 + 128) >> 8 = 255.
            const int c = (int(ly[x]) - 16) * 298;
            const int d = int(lu[x >> planes.chromaShiftW]) - 128;
            const int e = int(lv[x >> planes.chromaShiftW]) - 128;
            // Strong chroma can push a sum below 0 or above 255, which would spill into the
            // neighbouring channel when packed.
            const int r = std::clamp((c + 409 * e + 128) >> 8, 0, 255);
            const int g = std::clamp((c - 100 * d - 208 * e + 128) >> 8, 0, 255);
            const int b = std::clamp((c + 516 * d + 128) >> 8, 0, 255);
            out[x] = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
}

std::unique_ptr<VideoDecoder> CreateIv41Decoder(const BitmapFormat& format, std::string& error)
{
    auto decoder = std::make_unique<Iv41Decoder>();
    if (!decoder->Open(format, error)) return nullptr;
    return decoder;
}

}  // namespace platform
