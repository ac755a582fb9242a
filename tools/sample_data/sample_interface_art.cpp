#include "sample_interface_art.h"

#include "sample_font.h"
#include "sample_texts.h"

#include "render/colour_tables.h"
#include "render/sprite_frame_writer.h"

#include <algorithm>
#include <cassert>
#include <string>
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
    kRed = 8,
    kGreen = 9,
    kBlue = 10,
    kWhite = 11,
    kOrange = 12,
    kPurple = 13,
    kTeal = 14,
    kEarth = 15,
    // The connect screen's colour swatches: the colours of player slots 1..4
    // and the same four dimmed, for a colour another player has taken.
    kSwatch = 16,
    kSwatchDim = 20,
};
constexpr int kSwatches = 4;

// The 64 colours, red, green and blue 0..31 each; only the first
// twenty-four are used, and no colour group is marked as material, so the
// art is drawn in exactly these colours.
std::array<uint8_t, 256> Palette()
{
    std::array<uint8_t, 256> c{};
    const uint8_t rgb[16][3] = {{0, 0, 0},    {31, 30, 24}, {6, 4, 2},    {14, 9, 5},   {22, 16, 9},  {30, 24, 8},
                                {14, 14, 14}, {23, 23, 23}, {28, 4, 3},   {6, 22, 6},   {6, 10, 26},  {31, 31, 31},
                                {31, 16, 2},  {20, 6, 24},  {4, 22, 22},  {18, 12, 6}};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) c[size_t(4 * i + k)] = rgb[i][k];
    // Swatch k is the colour of slot k + 1, which a player who chooses it
    // plays in: the server seats a player in the slot after its colour.
    for (int k = 0; k < kSwatches; ++k) {
        const uint32_t colour = ColourTables::PlayerColourValue(k + 1);
        for (int channel = 0; channel < 3; ++channel) {
            const uint8_t value = uint8_t(colour >> (16 - 8 * channel) >> 3 & 31);
            c[size_t(4 * (kSwatch + k) + channel)] = value;
            c[size_t(4 * (kSwatchDim + k) + channel)] = uint8_t(value / 3);
        }
    }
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

// The track is as wide as the options screen's rows allow: two sliders and
// their labels side by side inside the window, 30 pixels in from each side.
std::vector<Picture> SlideBarArt()
{
    Picture track = Blank(100, 8);
    Box(track, 0, 0, 100, 8, kDark, kMid);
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

// A field a text is typed or shown in: dark border, pale inside.
Picture Field(int w, int h)
{
    Picture p = Blank(w, h);
    Box(p, 0, 0, w, h, kDark, kPale);
    return p;
}

// The button backs as the screens size and place their controls from them:
// 0 a button face; 1 a list frame; 2 to 4 the lobby's frame, drawn over its
// rows and so clear inside, wide enough that the text column at its right
// (255 pixels in, 5 from the edge) shows the text field's 25 characters; 5 the chooser's list, with its scroll bar inside
// the left half of the window; 6 and 7 the Internet games' list and details
// field, which the screen places left and right of x 320 inside the window;
// 8 to 11 button faces (the dialogs' and the menu's);
// 12 and 14 to 16 entry fields; 13 a wide button; 17 the preview's frame,
// open inside for the 128 x 128 picture 6 pixels in.
// A list frame drawn over the rows it frames: a border, clear inside.
Picture HollowFrame(int w, int h)
{
    Picture p = Field(w, h);
    Fill(p, 3, 3, w - 3, h - 3, kClear);
    return p;
}

// An entry field: an edit box writes its line 15 pixels below the top of
// its art, nine pixels high with the shadow, so the field shows from 8
// pixels down (clear above) and leaves as much room below the line as above.
Picture EntryField(int w)
{
    Picture p = Blank(w, 30);
    Box(p, 0, 8, w, 30, kDark, kPale);
    return p;
}

std::vector<Picture> ButtonBackArt()
{
    const std::vector<Picture> face = Faces(120, 30);
    const std::vector<Picture> wide = Faces(200, 30);
    std::vector<Picture> out = {face[0], Field(300, 200), HollowFrame(420, 160), HollowFrame(420, 160),
                                HollowFrame(420, 160),
                                Field(220, 220), Field(240, 200), Field(240, 40), face[0], face[1],
                                face[0], face[1], EntryField(200), wide[0], EntryField(200), EntryField(240),
                                EntryField(240)};
    Picture preview = Blank(140, 140);
    Box(preview, 0, 0, 140, 140, kDark, kEarth);
    Fill(preview, 6, 6, 134, 134, kClear);
    out.push_back(preview);
    return out;
}

// One piece of a window; the border runs only along the window's outer
// edges, so that pieces laid side by side make one frame.
Picture WindowPiece(int w, int h, bool leftEdge, bool topEdge, bool rightEdge, bool bottomEdge)
{
    Picture p = Blank(w, h);
    Fill(p, 0, 0, w, h, kMid);
    const int b = 4;
    if (leftEdge) Fill(p, 0, 0, b, h, kDark);
    if (topEdge) Fill(p, 0, 0, w, b, kDark);
    if (rightEdge) Fill(p, w - b, 0, w, h, kDark);
    if (bottomEdge) Fill(p, 0, h - b, w, h, kDark);
    if (leftEdge) Fill(p, b, topEdge ? b : 0, b + 1, bottomEdge ? h - b : h, kGold);
    if (topEdge) Fill(p, leftEdge ? b : 0, b, rightEdge ? w - b : w, b + 1, kGold);
    return p;
}

// The panel frames: 0 the dialog box; 1 to 4 the window laid two by two
// (top left, top right, bottom left, bottom right), 520 x 390 so that the
// options screen's ten rows and the buttons 11 pixels below them (their
// tops at 345) lie inside it; 5 and 6 the main menu's band (its right and
// left halves).
std::vector<Picture> WindowArt()
{
    return {WindowPiece(300, 200, true, true, true, true), WindowPiece(260, 195, true, true, false, false),
            WindowPiece(260, 195, false, true, true, false), WindowPiece(260, 195, true, false, false, true),
            WindowPiece(260, 195, false, false, true, true), WindowPiece(300, 230, false, true, true, true),
            WindowPiece(300, 230, true, true, false, true)};
}

// A filled disc.
void Disc(Picture& p, int cx, int cy, int r, int c)
{
    for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Fill(p, x, y, x + 1, y + 1, c);
}

// A filled triangle pointing up, centred at cx.
void Peak(Picture& p, int cx, int top, int height, int c)
{
    for (int y = 0; y < height; ++y) Fill(p, cx - y / 2, top + y, cx + y / 2 + 1, top + y + 1, c);
}

// An emblem for picture `k`: a shape and a colour of its own.
void Emblem(Picture& p, int k, int cx, int cy, int size)
{
    const int colours[] = {kOrange, kTeal, kPurple, kEarth, kGreen, kBlue, kRed, kGold, kWhite, kPale, kGrey, kLight};
    const int c = colours[k % 12];
    switch (k % 6) {
    case 0: Peak(p, cx, cy - size / 2, size, c); break;
    case 1: Fill(p, cx - size / 2, cy - size / 3, cx + size / 2, cy + size / 3, c); break;
    case 2:
        Disc(p, cx - size / 4, cy, size / 4, c);
        Disc(p, cx + size / 4, cy, size / 4, c);
        break;
    case 3: Disc(p, cx, cy, size / 2, c); break;
    case 4:
        Fill(p, cx - size / 2, cy - 3, cx + size / 2, cy + 3, c);
        Fill(p, cx - 3, cy - size / 2, cx + 3, cy + size / 2, c);
        break;
    default:
        for (int y = -size / 2; y <= size / 2; ++y) {
            const int half = size / 2 - (y < 0 ? -y : y);
            Fill(p, cx - half, cy + y, cx + half + 1, cy + y + 1, c);
        }
        break;
    }
}

// The words on picture k of the main menu: the text of the button that
// shows it (frames 10 and 11 are only the greyed looks of the last two).
constexpr int kMenuPictureTexts[12] = {333, 470, 326, 335, 334, 336, 328, 329, 325, 471, 325, 471};

const char* SampleTextOf(int id)
{
    for (const SampleText& t : SampleTexts())
        if (t.id == id) return t.text;
    return "";
}

// The main menu's picture buttons: twelve framed pictures, each with an
// emblem of its own above the button's words, so that a player reads what
// a button does before pointing at it.
std::vector<Picture> MenuPictureArt()
{
    std::vector<Picture> out;
    for (int k = 0; k < 12; ++k) {
        Picture p = Blank(150, 110);
        Box(p, 0, 0, 150, 110, kDark, kMid);
        Box(p, 3, 3, 147, 107, kGold, kLight);
        Emblem(p, k, 75, 32, 40);
        Fill(p, 6, 60, 144, 104, kDark);
        const std::string words = SampleTextOf(kMenuPictureTexts[k]);
        int scale = 2;
        std::vector<std::string> lines = WrapSampleText(words, 132, scale);
        if (lines.size() > 2) scale = 1, lines = WrapSampleText(words, 132, scale);
        const int lineHeight = 9 * scale, top = 82 - int(lines.size()) * lineHeight / 2;
        for (size_t i = 0; i < lines.size(); ++i)
            DrawSampleText(p, lines[i], 75 - SampleTextWidth(lines[i], scale) / 2, top + int(i) * lineHeight, scale,
                           kText);
        out.push_back(p);
    }
    return out;
}

// The choice buttons of tribes (322 to 324) and religions (325 to 327):
// three icons each, plain, chosen (a gold ring) and crossed out.
std::vector<Picture> ChoiceArt(int id)
{
    const int first = id <= 324 ? 0 : 3;
    const int form = (id - 322) % 3;
    std::vector<Picture> out;
    for (int k = 0; k < 3; ++k) {
        Picture p = Blank(60, 60);
        Box(p, 0, 0, 60, 60, kDark, form == 1 ? kGold : kMid);
        Fill(p, 3, 3, 57, 57, kLight);
        Emblem(p, first + k + 3, 30, 30, 36);
        if (form == 2)
            for (int d = 4; d < 56; ++d) {
                Fill(p, d, d - 1, d + 1, d + 2, kRed);
                Fill(p, 59 - d, d - 1, 60 - d, d + 2, kRed);
            }
        out.push_back(p);
    }
    return out;
}

// The pop-up menu's line: 0 its left end, 1 the middle piece laid as often
// as the words need, 2 its right end; a plain dark band the words stand out
// on, one line of text high.
std::vector<Picture> PopupLineArt()
{
    std::vector<Picture> out;
    for (int piece = 0; piece < 3; ++piece) {
        const int w = piece == 1 ? 16 : 6, h = 20;
        Picture p = Blank(w, h);
        Fill(p, 0, 0, w, h, kMid);
        Fill(p, 0, 0, w, 1, kGold);
        Fill(p, 0, h - 1, w, h, kDark);
        if (piece == 0) Fill(p, 0, 0, 1, h, kGold);
        if (piece == 2) Fill(p, w - 1, 0, w, h, kDark);
        out.push_back(p);
    }
    return out;
}

std::vector<Picture> ListBoxArt()
{
    Picture back = Blank(300, 220);
    Box(back, 0, 0, 300, 220, kDark, kMid);
    return {back};
}

// The side bar's art: 0 the side bar's background; 1 to 3 small frames for
// the fixed panels; 4 to 7 the four page backgrounds (181 x 321, every page
// takes the first one's size), a field above the strip of tabs at their foot
// with the page's own tab raised.
std::vector<Picture> SideBarArt()
{
    Picture bar = Blank(176, 481);
    Box(bar, 0, 0, 176, 481, kDark, kEarth);
    Box(bar, 24, 20, 158, 154, kGold, kDark);
    // Raised plates behind the three menu words ("Game", "Speed", "Info"),
    // so that each reads as a button of its own rather than one caption.
    // The frame is drawn a row higher than the bar, hence rows 1..15.
    for (const auto& [x0, x1] : {std::pair{24, 58}, std::pair{58, 102}, std::pair{122, 155}}) {
        Box(bar, x0, 1, x1, 16, kDark, kMid);
        Fill(bar, x0 + 1, 2, x1 - 1, 3, kLight);
        Fill(bar, x0 + 1, 2, x0 + 2, 15, kLight);
    }
    std::vector<Picture> out = {bar};
    // 1: the resource strip above the view, drawn from one row above the
    // screen across to its right edge; 2: the tribe list's column right of
    // the view. Each covers its whole strip, so a value drawn anew never
    // shows over the one before or over the menu picture.
    Picture resources = Blank(465, 17);
    Box(resources, 0, 0, 465, 17, kDark, kMid);
    out.push_back(resources);
    Picture tribes = Blank(17, 480);
    Box(tribes, 0, 0, 17, 480, kDark, kMid);
    out.push_back(tribes);
    // 3: the message log's strip below the world view.
    Picture strip = Blank(440, 16);
    Box(strip, 0, 0, 440, 16, kDark, kEarth);
    out.push_back(strip);
    for (int page = 0; page < 4; ++page) {
        Picture p = Blank(181, 321);
        Fill(p, 5, 0, 181, 321, kEarth);
        Box(p, 8, 2, 176, 279, kDark, kMid);
        Fill(p, 10, 4, 174, 5, kLight);
        Fill(p, 5, 281, 181, 321, kDark);
        const int tabLeft = 45 * page + (page == 0 ? 5 : 0);
        Box(p, tabLeft, 279, 45 * page + 45, 321, kGold, kMid);
        out.push_back(p);
    }
    return out;
}

// The page buttons' faces: 0 to 2 the plain face as before, 3 to 7 the
// pages' faces in five tints (a page button takes one of 3 to 5, its greyed
// face two further on).
std::vector<Picture> ButtonFaceArt()
{
    std::vector<Picture> out = Faces(40, 40);
    for (int inside : {kMid, kLight, kEarth, kGrey, kPale}) {
        Picture p = Blank(41, 41);
        Box(p, 0, 0, 41, 41, kDark, inside);
        Fill(p, 2, 2, 39, 3, kGold);
        Fill(p, 2, 2, 3, 39, kGold);
        out.push_back(p);
    }
    return out;
}

// The tab icons: 0 to 7 the tabs of the page shown (selection, buildings,
// research, then the religions' ritual tabs 4 to 7), 8 to 15 the same dimmed.
std::vector<Picture> TabIconArt()
{
    std::vector<Picture> out;
    for (int k = 0; k < 16; ++k) {
        Picture p = Blank(30, 30);
        Box(p, 0, 0, 30, 30, kDark, k < 8 ? kGold : kGrey);
        Emblem(p, k % 8, 15, 15, 18);
        out.push_back(p);
    }
    return out;
}

// Icon sets (rituals, buildings, jobs, items): pairs of frames, the even one
// the pressed look with a gold ring, the odd one the plain look; `count`
// frames in all, each pair with an emblem of its own.
std::vector<Picture> IconArt(int count, int seed)
{
    std::vector<Picture> out;
    for (int k = 0; k < count; ++k) {
        Picture p = Blank(30, 30);
        if (k % 2 == 0) Disc(p, 15, 15, 14, kGold);
        Disc(p, 15, 15, 12, kDark);
        Emblem(p, seed + k / 2, 15, 15, 16);
        out.push_back(p);
    }
    return out;
}

// The five statistic pictures (strength, speed, smarts, spirit, armour) and
// two more, so that every picture's lit and greyed frames exist.
std::vector<Picture> StatisticArt()
{
    std::vector<Picture> out;
    for (int k = 0; k < 7; ++k) {
        Picture p = Blank(30, 24);
        Box(p, 0, 0, 30, 24, kDark, kLight);
        Emblem(p, k + 6, 15, 12, 14);
        out.push_back(p);
    }
    return out;
}

// The resource icons: 0 stone, 1 wood, 2 and 3 their lit looks.
std::vector<Picture> ResourceIconArt()
{
    std::vector<Picture> out;
    for (int k = 0; k < 4; ++k) {
        Picture p = Blank(16, 16);
        if (k % 2 == 0) Disc(p, 8, 8, 6, k < 2 ? kGrey : kPale);
        else Fill(p, 2, 5, 14, 11, k < 2 ? kEarth : kOrange);
        out.push_back(p);
    }
    // Frames 4 to 12, one picture each. The lobby's and the resource strip's
    // religion and tribe icons are each, small, the emblem of the set-up
    // screens' choice button of the same religion or tribe (ChoiceArt:
    // emblems 3..5 the tribes, 6..8 Sky, Earth, Death), so that a player
    // finds there the picture chosen on those screens. The lobby names the
    // two frames after an icon as its lit and greyed looks, but an image
    // button draws its own frame alone: those are just the next pictures.
    enum class Look { Emblem, Disc, Square };
    struct IconFrame {
        int frame;
        Look look;
        int value;  // the emblem, or the colour inside the dark disc
    };
    const IconFrame kIcons[] = {
        {4, Look::Emblem, 7},     // Earth
        {5, Look::Emblem, 6},     // Sky
        {6, Look::Emblem, 8},     // Death
        {7, Look::Disc, kGold},   // the resource strip's research
        {8, Look::Emblem, 3},     // Cromagnon
        {9, Look::Emblem, 4},     // Neanderthal
        {10, Look::Emblem, 5},    // Saurian
        {11, Look::Square, kTeal},  // drawn by nobody
        {12, Look::Square, kPale},  // drawn by nobody
    };
    for (const IconFrame& icon : kIcons) {
        assert(icon.frame == int(out.size()));
        Picture p = Blank(20, 20);
        switch (icon.look) {
        case Look::Emblem:
            Box(p, 0, 0, 20, 20, kDark, kLight);
            Emblem(p, icon.value, 10, 10, 14);
            break;
        case Look::Disc:
            Disc(p, 10, 10, 8, kDark);
            Disc(p, 10, 10, 6, icon.value);
            break;
        case Look::Square:
            Disc(p, 10, 10, 8, kDark);
            Fill(p, 5, 5, 15, 15, icon.value);
            break;
        }
        out.push_back(p);
    }
    return out;
}

// The colour choices: frames 0..3 the colours of slots 1..4; 4 and 5 blank
// (the greyed faces of the last two, which the screen never greys). Art 316
// shows a colour that is free, 317 the chosen one in a gold frame, and 318 a
// colour another player has taken: dimmed and crossed out.
std::vector<Picture> ColourSwatchArt(int id)
{
    constexpr int kSide = 24;
    std::vector<Picture> out;
    for (int k = 0; k < kSwatches + 2; ++k) {
        Picture p = Blank(kSide, kSide);
        const bool colour = k < kSwatches;
        const int fill = !colour ? kGrey : id == 318 ? kSwatchDim + k : kSwatch + k;
        if (id == 317 && colour) {
            Box(p, 0, 0, kSide, kSide, kDark, kGold);
            Box(p, 3, 3, kSide - 3, kSide - 3, kWhite, fill);
        } else {
            Box(p, 0, 0, kSide, kSide, kDark, kLight);
            Box(p, 2, 2, kSide - 2, kSide - 2, kDark, fill);
        }
        if (id == 318 && colour)
            for (int d = 4; d < kSide - 4; ++d) {
                Fill(p, d, d - 1, d + 1, d + 2, kPale);
                Fill(p, kSide - 1 - d, d - 1, kSide - d, d + 2, kPale);
            }
        out.push_back(p);
    }
    return out;
}

// The players' icons: a disc in each player's colour, frames 0 to 9 (the
// message log's chat icon takes frame f with f + 1 and f + 2 lit and greyed).
std::vector<Picture> PlayerIconArt()
{
    const int colours[10] = {kPurple, kTeal, kGold, kOrange, kWhite, kGreen, kBlue, kRed, kPale, kGrey};
    std::vector<Picture> out;
    for (int k = 0; k < 10; ++k) {
        Picture p = Blank(16, 16);
        Disc(p, 8, 8, 7, kDark);
        Disc(p, 8, 8, 5, colours[k]);
        out.push_back(p);
    }
    return out;
}

// The message kinds' icons: 0 a map event, 1 a system message, 2 a hint,
// each lit one frame on.
std::vector<Picture> MessageKindArt()
{
    std::vector<Picture> out;
    for (int k = 0; k < 5; ++k) {
        Picture p = Blank(16, 16);
        Box(p, 0, 0, 16, 16, kDark, k % 2 ? kLight : kMid);
        Emblem(p, 20 + k, 8, 8, 10);
        out.push_back(p);
    }
    return out;
}

// The message log's arrows: 0 to 2 older (up) plain, lit and greyed, 3 to 5
// newer (down).
std::vector<Picture> LogArrowArt()
{
    std::vector<Picture> out;
    for (int k = 0; k < 6; ++k) {
        Picture p = Blank(8, 8);
        const int colour = k % 3 == 0 ? kGold : k % 3 == 1 ? kWhite : kGrey;
        for (int y = 0; y < 6; ++y) {
            const int row = k < 3 ? 1 + y : 6 - y;
            Fill(p, 4 - y / 2 - 1, row, 4 + y / 2 + 1, row + 1, colour);
        }
        out.push_back(p);
    }
    return out;
}

}  // namespace

bool SampleControlArt(int id, SpriteFileContents& contents)
{
    std::vector<Picture> frames;
    switch (id) {
    case 289: frames = RadioButtonArt(); break;
    case 290: frames = SlideBarArt(); break;
    case 286: frames = SideBarArt(); break;
    case 292: frames = BarArt(); break;
    case 301: frames = StatisticArt(); break;
    case 304: frames = TabIconArt(); break;
    case 305: frames = IconArt(80, 0); break;
    case 306: frames = IconArt(80, 3); break;
    case 307: frames = IconArt(80, 1); break;
    case 308: frames = ResourceIconArt(); break;
    case 309: frames = PlayerIconArt(); break;
    case 311: frames = MessageKindArt(); break;
    case 313: frames = LogArrowArt(); break;
    case 310: frames = IconArt(20, 4); break;
    case 312: frames = IconArt(30, 2); break;
    case 294: frames = ListBoxArt(); break;
    case 302: frames = PopupLineArt(); break;
    case 296: frames = ScrollBarArt(); break;
    case 303: frames = ButtonFaceArt(); break;
    case 315: frames = MenuPictureArt(); break;
    case 316:
    case 317:
    case 318: frames = ColourSwatchArt(id); break;
    case 320: frames = ButtonBackArt(); break;
    case 321: frames = WindowArt(); break;
    case 322:
    case 323:
    case 324:
    case 325:
    case 326:
    case 327: frames = ChoiceArt(id); break;
    default: return false;
    }
    contents = SpriteFileContents{};
    contents.colours = Palette();
    // The tribe and religion icons are placed by their centre: the screens
    // draw them at the middle of their button's square.
    const bool centred = id >= 322 && id <= 327;
    int width = 1, height = 1;
    for (const Picture& p : frames) {
        width = std::max(width, p.width);
        height = std::max(height, p.height);
        const int16_t x = centred ? int16_t(-p.width / 2) : 0, y = centred ? int16_t(-p.height / 2) : 0;
        contents.frames.push_back(sprite_writer::PlainFrame(sprite_writer::EncodePicture(p), x, y, uint16_t(p.width)));
    }
    if (centred) contents.bounds = {-width / 2, -height / 2, width - 1 - width / 2, height - 1 - height / 2};
    else contents.bounds = {0, 0, width - 1, height - 1};
    return true;
}
