#include "sample_interface_art.h"

#include "render/sprite_frame_writer.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using sprite_writer::Picture;

// Colour indices of the control art (-1 is clear).
enum Colour : int {
    kClear = -1,
    kText = 1,
    kDark = 2,
    kMid = 3,
    kLight = 4,
    kGold = 5,
    kGrey = 6,
    kPale = 7,
};

// The 64 colours, red, green and blue 0..31 each; only the first eight are
// used, so no material colour group is touched.
std::array<uint8_t, 256> Palette()
{
    std::array<uint8_t, 256> c{};
    const uint8_t rgb[8][3] = {{0, 0, 0},   {31, 30, 24}, {6, 4, 2},    {14, 9, 5},
                               {22, 16, 9}, {30, 24, 8},  {14, 14, 14}, {23, 23, 23}};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) c[size_t(4 * i + k)] = rgb[i][k];
    return c;
}

Picture Blank(int w, int h)
{
    return Picture{w, h, std::vector<int>(size_t(w * h), kClear)};
}

void Fill(Picture& p, int x0, int y0, int x1, int y1, int c)
{
    for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, p.width); ++x) p.pixels[size_t(y * p.width + x)] = c;
}

// A filled box with a one-pixel border.
void Box(Picture& p, int x0, int y0, int x1, int y1, int border, int inside)
{
    Fill(p, x0, y0, x1, y1, border);
    Fill(p, x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside);
}

// Normal, highlight and greyed faces of one size.
std::vector<Picture> Faces(int w, int h)
{
    std::vector<Picture> out;
    for (int inside : {kMid, kGold, kGrey}) {
        Picture p = Blank(w, h);
        Box(p, 0, 0, w, h, kDark, inside);
        Fill(p, 2, 2, w - 2, 3, kLight);
        out.push_back(p);
    }
    return out;
}

std::vector<Picture> RadioButtonArt()
{
    std::vector<Picture> out;
    for (int state = 0; state < 3; ++state) {
        Picture p = Blank(16, 16);
        Box(p, 0, 0, 16, 16, kDark, state == 2 ? kGrey : kPale);
        if (state == 1) Box(p, 4, 4, 12, 12, kDark, kGold);
        out.push_back(p);
    }
    return out;
}

std::vector<Picture> SlideBarArt()
{
    Picture track = Blank(160, 8);
    Box(track, 0, 0, 160, 8, kDark, kMid);
    Picture thumb = Blank(10, 18);
    Box(thumb, 0, 0, 10, 18, kDark, kGold);
    return {track, thumb};
}

// Frames 0..3 the empty bar, 4 the fill, 5 the end cap.
std::vector<Picture> BarArt()
{
    Picture back = Blank(200, 12);
    Box(back, 0, 0, 200, 12, kDark, kGrey);
    Picture fill = Blank(200, 12);
    Fill(fill, 0, 2, 200, 10, kGold);
    Picture cap = Blank(6, 12);
    Box(cap, 0, 0, 6, 12, kDark, kLight);
    return {back, back, back, back, fill, cap};
}

// Up and down arrows (0..5), the vertical track tile and thumb (6, 7), left
// and right arrows (8..13), the horizontal track tile and thumb (14, 15).
std::vector<Picture> ScrollBarArt()
{
    std::vector<Picture> out;
    for (int arrow = 0; arrow < 4; ++arrow) {
        std::vector<Picture> faces = Faces(16, 16);
        for (Picture& p : faces) {
            for (int k = 0; k < 4; ++k) {
                const int a = 6 + (arrow % 2 == 0 ? k : 3 - k);
                if (arrow < 2) Fill(p, 8 - k, a, 8 + k + 1, a + 1, kText);
                else Fill(p, a, 8 - k, a + 1, 8 + k + 1, kText);
            }
        }
        out.insert(out.end(), faces.begin(), faces.end());
        if (arrow == 1) {
            Picture tile = Blank(16, 16);
            Box(tile, 0, -1, 16, 17, kDark, kMid);
            Picture thumb = Blank(16, 24);
            Box(thumb, 0, 0, 16, 24, kDark, kGold);
            out.push_back(tile);
            out.push_back(thumb);
        }
    }
    Picture tile = Blank(16, 16);
    Box(tile, -1, 0, 17, 16, kDark, kMid);
    Picture thumb = Blank(24, 16);
    Box(thumb, 0, 0, 24, 16, kDark, kGold);
    out.push_back(tile);
    out.push_back(thumb);
    return out;
}

// Buttons (frames 0..2), entry fields (3..5) and list backs (6..8).
std::vector<Picture> ButtonBackArt()
{
    std::vector<Picture> out = Faces(120, 30);
    for (const auto& size : {std::pair{240, 30}, std::pair{300, 220}}) {
        const std::vector<Picture> faces = Faces(size.first, size.second);
        out.insert(out.end(), faces.begin(), faces.end());
    }
    return out;
}

std::vector<Picture> ListBoxArt()
{
    Picture back = Blank(300, 220);
    Box(back, 0, 0, 300, 220, kDark, kMid);
    return {back};
}

}  // namespace

bool SampleControlArt(int id, SpriteFileContents& contents)
{
    std::vector<Picture> frames;
    switch (id) {
    case 289: frames = RadioButtonArt(); break;
    case 290: frames = SlideBarArt(); break;
    case 292: frames = BarArt(); break;
    case 294: frames = ListBoxArt(); break;
    case 296: frames = ScrollBarArt(); break;
    case 303: frames = Faces(40, 40); break;
    case 320: frames = ButtonBackArt(); break;
    default: return false;
    }
    contents = SpriteFileContents{};
    contents.colours = Palette();
    int width = 1, height = 1;
    for (const Picture& p : frames) {
        width = std::max(width, p.width);
        height = std::max(height, p.height);
        contents.frames.push_back(sprite_writer::PlainFrame(sprite_writer::EncodePicture(p), 0, 0, uint16_t(p.width)));
    }
    contents.bounds = {0, 0, width - 1, height - 1};
    return true;
}
