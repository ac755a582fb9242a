// Sprite drawing against SDL's own blit of the same pictures. Each picture
// (24 to 128 pixels, opaque runs, speckle and transparent gaps) is drawn into
// a 640x480 buffer by every blitter, with the whole-screen clip list and with
// a list of three spans per row, and by SDL_BlitSurface from a surface of the
// same pixel format with a colour key and SDL_RLEACCEL into a 640x480
// surface. Pictures with translucent bands have benchmarks of their own (SDL
// has no per-pixel quarter and half blends to compare with).
//
// Names: Sprite/<member>/<size>/<list>, SpriteTranslucent/<member>/<size>,
// SDL/<format>/<size>, and SpriteLongRuns/<member>/code<blend> for rows of
// long runs (the SSE2 members against the plain ones). The ratio of a member is its time over SDL's for the
// same format and size.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/clip_span_list.h"
#include "render/sprite_blitters.h"
#include "render/sprite_test_support.h"

namespace {

using namespace sprite_test;

// The width doubles as the row length handed to every blitter, counted in pixels for 16-bit and
// 8-bit targets alike, so the target vectors must stay unpadded.
constexpr int kScreenW = 640, kScreenH = 480;
// Scene prepares pictures for exactly these sizes, and the runners look them up with operator[],
// which would quietly insert an empty entry for any other size. A larger size must also still fit
// the target from (300, 200): 128 pixels end at column 427 and row 327.
constexpr int kSizes[] = {24, 48, 96, 128};
constexpr uint16_t kKey16 = 0xF81F;  // a colour no table entry uses
// The 8-bit colours given to the table are c + 16 for c below 64, so 16 to 79, and never meet this
// key.
constexpr uint8_t kKey8 = 255;

enum class Format { F555, F565, F8 };

// The odd multipliers take each channel through all 32 values as c runs from 0 to 31. Green is
// doubled to fill the six bits of 565. For c = 1 the channels are 7, 18 and 12, giving 0x1E4C in
// 555 and 0x3C8C in 565. The 555 values stay below 0x8000, so they cannot equal kKey16; in 565
// green is 0 only for c = 7 and 39, where red is 17 and not the key's 31.
uint16_t Colour16(Format f, int c)
{
    // Channels from the colour index, never the key.
    const int r = (c * 7) & 31, g = (c * 13 + 5) & 31, b = (c * 3 + 9) & 31;
    return f == Format::F565 ? uint16_t(r << 11 | (g * 2) << 5 | b) : uint16_t(r << 10 | g << 5 | b);
}

// Tables, clip lists, encoded pictures and targets shared by all the benchmarks here. The targets
// are not cleared between draws, so a blended draw works on the pixels that earlier draws left.
struct Scene {
    std::unique_ptr<uint16_t[], FreeDeleter> t555, t565;
    std::unique_ptr<uint8_t[], FreeDeleter> t8, tr25, tr50, tr75;
    std::unique_ptr<ClipSpanList> screen, spans;
    // One dictionary is passed to every DictFrame call and later to every Dict member, so it
    // belongs to all the coded frames together. The draw functions ask for data() at each call,
    // after the constructor has finished with the vector.
    std::vector<uint32_t> dictionary;
    std::vector<uint16_t> target16 = std::vector<uint16_t>(size_t(kScreenW) * kScreenH);
    std::vector<uint8_t> target8 = std::vector<uint8_t>(size_t(kScreenW) * kScreenH);
    std::map<std::pair<int, bool>, Picture> pictures;
    // The encoded bytes, keyed by size and translucency like the pictures. AsSpriteFrame is given
    // a pointer into these vectors, so they must not change while a benchmark draws from them.
    std::map<std::pair<int, bool>, std::vector<uint8_t>> plain, coded;

    Scene()
    {
        uint16_t c555[64], c565[64];
        uint8_t c8[64];
        for (int c = 0; c < 64; ++c) {
            c555[c] = Colour16(Format::F555, c);
            c565[c] = Colour16(Format::F565, c);
            c8[c] = uint8_t(c + 16);
        }
        t555 = Table16(c555);
        t565 = Table16(c565);
        t8 = Table8(c8);
        // The three blends weight the source by a quarter, a half and three quarters, working on
        // the numbers themselves with truncating division. For d = 40 and s = 80 they give 50, 60
        // and 70.
        tr25 = BlendTable([](int d, int s) { return (s + 3 * d) / 4; });
        tr50 = BlendTable([](int d, int s) { return (s + d) / 2; });
        tr75 = BlendTable([](int d, int s) { return (3 * s + d) / 4; });
        // The whole screen as the view clip writes it, and three spans a row
        // with gaps where a sprite at (300, 200) crosses them.
        screen = std::make_unique<ClipSpanList>();
        {
            // Spans is called once for each row from 0 to 479, and End follows the last row. The
            // second argument counts spans, not numbers: each span is a start and an exclusive
            // end.
            ClipSpanWriter w(*screen, 0, kScreenH);
            const uint16_t all[] = {0, kScreenW};
            for (int r = 0; r < kScreenH; ++r) w.Spans(all, 1);
            w.End();
        }
        spans = std::make_unique<ClipSpanList>();
        {
            ClipSpanWriter w(*spans, 0, kScreenH);
            // The gaps are columns 310 to 313 and 340 to 342. A 24-pixel picture drawn from column
            // 300 reaches only the first gap; one of 48 pixels or more crosses both.
            const uint16_t three[] = {0, 310, 314, 340, 343, 640};
            for (int r = 0; r < kScreenH; ++r) w.Spans(three, 3);
            w.End();
        }
        // The fixed seed makes the coded frames repeatable. The generator runs on through all the
        // DictFrame calls, so adding or reordering sizes can change the frames that come after.
        std::mt19937 rng(1);
        for (int size : kSizes)
            for (bool translucent : {false, true}) {
                const Picture pic = SpritePicture(size, translucent, uint32_t(size));
                const Rows rows = EncodePicture(pic);
                pictures[{size, translucent}] = pic;
                plain[{size, translucent}] = PlainFrame(rows, 0, 0, uint16_t(size));
                coded[{size, translucent}] = DictFrame(rows, dictionary, rng, 0.3, 0, 0, uint16_t(size));
            }
    }
    static Scene& Get()
    {
        // Built on the first call, which comes from a running benchmark and not from registration.
        // The runners call Get before their timed loop, so the building is not measured.
        static Scene scene;
        return scene;
    }
};

using Draw = void (*)(Scene&, const SpriteFrame* plain, const SpriteFrame* coded, const ClipSpanList* list);
constexpr int kX = 300, kY = 200;

// Maps each blitter's name to its format and a lambda that hides the differing argument lists
// behind one signature. The Dict members draw the coded frame and the others the plain one, each
// ignoring the pointer it does not need. The 8-bit members also take the three blend tables.
const std::map<std::string, std::pair<Format, Draw>>& Members()
{
    static const std::map<std::string, std::pair<Format, Draw>> members = {
        {"BlitSprite555", {Format::F555, [](Scene& s, const SpriteFrame* p, const SpriteFrame*, const ClipSpanList* l) {
             BlitSprite555(s.target16.data(), p, s.t555.get(), kScreenW, l, kX, kY);
         }}},
        {"BlitSprite565", {Format::F565, [](Scene& s, const SpriteFrame* p, const SpriteFrame*, const ClipSpanList* l) {
             BlitSprite565(s.target16.data(), p, s.t565.get(), kScreenW, l, kX, kY);
         }}},
        {"BlitSprite555Mmx", {Format::F555, [](Scene& s, const SpriteFrame* p, const SpriteFrame*, const ClipSpanList* l) {
             BlitSprite555Mmx(s.target16.data(), p, s.t555.get(), kScreenW, l, kX, kY);
         }}},
        {"BlitSprite565Mmx", {Format::F565, [](Scene& s, const SpriteFrame* p, const SpriteFrame*, const ClipSpanList* l) {
             BlitSprite565Mmx(s.target16.data(), p, s.t565.get(), kScreenW, l, kX, kY);
         }}},
        {"BlitSprite8", {Format::F8, [](Scene& s, const SpriteFrame* p, const SpriteFrame*, const ClipSpanList* l) {
             BlitSprite8(s.target8.data(), p, s.t8.get(), s.tr25.get(), s.tr50.get(), s.tr75.get(), kScreenW, l, kX, kY);
         }}},
        {"BlitSpriteDict555", {Format::F555, [](Scene& s, const SpriteFrame*, const SpriteFrame* c, const ClipSpanList* l) {
             BlitSpriteDict555(s.target16.data(), c, s.t555.get(), kScreenW, s.dictionary.data(), l, kX, kY);
         }}},
        {"BlitSpriteDict565", {Format::F565, [](Scene& s, const SpriteFrame*, const SpriteFrame* c, const ClipSpanList* l) {
             BlitSpriteDict565(s.target16.data(), c, s.t565.get(), kScreenW, s.dictionary.data(), l, kX, kY);
         }}},
        {"BlitSpriteDict8", {Format::F8, [](Scene& s, const SpriteFrame*, const SpriteFrame* c, const ClipSpanList* l) {
             BlitSpriteDict8(s.target8.data(), c, s.t8.get(), s.tr25.get(), s.tr50.get(), s.tr75.get(), kScreenW,
                             s.dictionary.data(), l, kX, kY);
         }}},
        {"BlitSpriteDictMirror555", {Format::F555, [](Scene& s, const SpriteFrame*, const SpriteFrame* c, const ClipSpanList* l) {
             // The mirrored members get column 300 + 127 = 427, the last column that a 128-pixel
             // picture drawn from 300 covers. The offset is the same for every size.
             BlitSpriteDictMirror555(s.target16.data(), c, s.t555.get(), kScreenW, s.dictionary.data(), l, kX + 127, kY);
         }}},
        {"BlitSpriteDictMirror565", {Format::F565, [](Scene& s, const SpriteFrame*, const SpriteFrame* c, const ClipSpanList* l) {
             BlitSpriteDictMirror565(s.target16.data(), c, s.t565.get(), kScreenW, s.dictionary.data(), l, kX + 127, kY);
         }}},
        {"BlitSpriteDictMirror8", {Format::F8, [](Scene& s, const SpriteFrame*, const SpriteFrame* c, const ClipSpanList* l) {
             BlitSpriteDictMirror8(s.target8.data(), c, s.t8.get(), s.tr25.get(), s.tr50.get(), s.tr75.get(), kScreenW,
                                   s.dictionary.data(), l, kX + 127, kY);
         }}},
    };
    return members;
}

// Times one member on one prepared picture. Both frame forms are looked up, and the member's
// lambda picks its own.
void RunMember(benchmark::State& state, const std::string& name, int size, bool translucent, bool severalSpans)
{
    Scene& s = Scene::Get();
    const auto& [format, draw] = Members().at(name);
    (void)format;
    const SpriteFrame* p = AsSpriteFrame(s.plain[{size, translucent}].data());
    const SpriteFrame* c = AsSpriteFrame(s.coded[{size, translucent}].data());
    const ClipSpanList* l = severalSpans ? s.spans.get() : s.screen.get();
    for (auto _ : state) {
        draw(s, p, c, l);
        benchmark::ClobberMemory();
    }
    // Transparent pixels count as items too, as in RunSdl, so the rates of the same size compare
    // directly.
    state.SetItemsProcessed(int64_t(state.iterations()) * size * size);
}

// SDL's colour-keyed RLE blit of the same picture, same format, into a
// same-size target.
void RunSdl(benchmark::State& state, Format format, int size)
{
    Scene& s = Scene::Get();
    const Picture& pic = s.pictures[{size, false}];
    const Uint32 pf = format == Format::F555 ? SDL_PIXELFORMAT_RGB555
                      : format == Format::F565 ? SDL_PIXELFORMAT_RGB565
                                               : SDL_PIXELFORMAT_INDEX8;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, size, size, SDL_BITSPERPIXEL(pf), pf);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, SDL_BITSPERPIXEL(pf), pf);
    // Stays null for the 16-bit formats. In 8-bit both surfaces share this one palette, so the
    // indices need no translation between them.
    SDL_Palette* palette = nullptr;
    if (format == Format::F8) {
        palette = SDL_AllocPalette(256);
        SDL_Color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{Uint8(i), Uint8(255 - i), Uint8(i * 3), 255};
        SDL_SetPaletteColors(palette, colours, 0, 256);
        SDL_SetSurfacePalette(src, palette);
        SDL_SetSurfacePalette(dst, palette);
    }
    // The pixels are written directly, which must happen before the first RLE blit: an RLE-encoded
    // surface may only be accessed while locked. Rows are found through the pitch in bytes,
    // because SDL may pad them. A negative picture value is transparent and becomes the key.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int v = pic.At(x, y);
            uint8_t* row = static_cast<uint8_t*>(src->pixels) + y * src->pitch;
            if (format == Format::F8)
                row[x] = v < 0 ? kKey8 : s.t8[v & 63];
            else
                reinterpret_cast<uint16_t*>(row)[x] =
                    v < 0 ? kKey16 : (format == Format::F565 ? s.t565[v & 63] : s.t555[v & 63]);
        }
    SDL_SetColorKey(src, SDL_TRUE, format == Format::F8 ? kKey8 : kKey16);
    SDL_SetSurfaceRLE(src, 1);
    SDL_Rect at{kX, kY, size, size};
    SDL_BlitSurface(src, nullptr, dst, &at);  // encodes the RLE form once
    for (auto _ : state) {
        // SDL_BlitSurface writes the clipped rectangle back into its last argument, so each
        // iteration starts from a fresh copy.
        SDL_Rect r = at;
        SDL_BlitSurface(src, nullptr, dst, &r);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * size * size);
    // Each surface holds its own reference to the palette, and the reference from SDL_AllocPalette
    // is released last.
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    if (palette) SDL_FreePalette(palette);
}

// Rows of two 63-pixel runs, solid or blended: where the SSE2 members' wide
// fills and blends apply.
void RunLongRuns(benchmark::State& state, const std::string& name, int code)
{
    Scene& s = Scene::Get();
    Rows rows(64);
    // The last number of the second run is 7 ahead and wraps at 64, so row 60 pairs 60 with 3 and
    // the two runs of a row never share a value.
    for (size_t r = 0; r < rows.size(); ++r)
        rows[r] = {RunsWord({63, true, code, int(r % 64)}, {63, true, code, int((r + 7) % 64)})};
    const auto frame = PlainFrame(rows);
    const auto& [format, draw] = Members().at(name);
    (void)format;
    for (auto _ : state) {
        // No coded frame exists here, so only members that draw the plain frame may be named.
        draw(s, AsSpriteFrame(frame.data()), nullptr, s.screen.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 64 * 126);
}

// The initialiser registers everything before main starts; the 0 only gives the constant a value.
// Calling Members() here is sound because its map is a local static, built on first use.
const int kRegistered = [] {
    for (const char* name : {"BlitSprite555", "BlitSprite555Mmx", "BlitSprite565", "BlitSprite565Mmx"})
        for (int code : {0, 1, 2, 3})
            benchmark::RegisterBenchmark(("SpriteLongRuns/" + std::string(name) + "/code" + std::to_string(code)).c_str(),
                                         [name = std::string(name), code](benchmark::State& st) { RunLongRuns(st, name, code); });
    for (int size : kSizes) {
        const std::string sz = std::to_string(size);
        // The lambdas run long after these loops have ended, so they keep copies. The form format
        // = format is needed because C++17 does not let a lambda capture a structured binding
        // directly.
        for (auto [format, name] : {std::pair{Format::F555, "555"}, std::pair{Format::F565, "565"}, std::pair{Format::F8, "8"}})
            benchmark::RegisterBenchmark(("SDL/" + std::string(name) + "/" + sz).c_str(),
                                         [format = format, size](benchmark::State& st) { RunSdl(st, format, size); });
        for (const auto& [name, member] : Members()) {
            for (bool several : {false, true})
                benchmark::RegisterBenchmark(("Sprite/" + name + "/" + sz + (several ? "/spans" : "/screen")).c_str(),
                                             [name = name, size, several](benchmark::State& st) {
                                                 RunMember(st, name, size, false, several);
                                             });
            // Translucent pictures run with the whole-screen list only, so their names carry no
            // list part.
            benchmark::RegisterBenchmark(("SpriteTranslucent/" + name + "/" + sz).c_str(),
                                         [name = name, size](benchmark::State& st) { RunMember(st, name, size, true, false); });
        }
    }
    return 0;
}();

}  // namespace
