// Interface sprites and fonts of known sizes that record every frame drawn.
#pragma once

#include "ui/toolkit/ui_art.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FakeArt : public UiArt {
public:
    struct Drawn {
        int32_t sprite, frame;
        FrameColours colours;
        int32_t x, y;
        bool clipped;
        UiRect clip{};            // when clipped
        int32_t builtRow = -1;    // the row of a table built for the draw, else -1
        std::array<int32_t, 5> variants{-1, -1, -1, -1, -1};
    };

    FakeArt() { SetUiArt(this); }
    ~FakeArt() override { SetUiArt(nullptr); }

    // Gives `sprite` the frame `frame` of the size width x height.
    void AddFrame(int32_t sprite, int32_t frame, int32_t width, int32_t height)
    {
        frames[{sprite, frame}] = FrameRect{0, 0, width, height};
    }
    // A font whose glyphs 1..255 are `glyphWidth` wide and whose metrics
    // frame 0 is `zeroWidth` x `lineHeight`.
    void AddFont(int32_t font, int32_t glyphWidth, int32_t lineHeight, int32_t zeroWidth = 4)
    {
        const int32_t sprite = kFontSpriteBase + font;
        AddFrame(sprite, 0, zeroWidth, lineHeight);
        for (int32_t g = 1; g < 256; ++g) AddFrame(sprite, g, glyphWidth, lineHeight);
    }

    FrameRect GetFrameRect(int32_t sprite, int32_t frame) override
    {
        auto it = frames.find({sprite, frame});
        return it == frames.end() ? FrameRect{} : it->second;
    }
    bool HasFrame(int32_t sprite, int32_t frame) override { return frames.count({sprite, frame}) != 0; }
    bool HasColours(int32_t sprite, FrameColours colours) override
    {
        return missingColours.count({sprite, int(colours)}) == 0;
    }
    void DrawFrameClipped(DisplaySurface*, int32_t sprite, int32_t frame, FrameColours colours, int32_t x, int32_t y,
                          const UiRect* clip) override
    {
        if (!HasFrame(sprite, frame) || !HasColours(sprite, colours)) return;
        drawn.push_back(Drawn{sprite, frame, colours, x, y, clip != nullptr, clip ? *clip : UiRect{}});
    }
    void DrawFrameWithColours(DisplaySurface*, int32_t sprite, int32_t frame, const BuiltColours& colours, int32_t x,
                              int32_t y, const UiRect* clip) override
    {
        if (!HasFrame(sprite, frame)) return;
        drawn.push_back(Drawn{sprite, frame, FrameColours::Own, x, y, clip != nullptr, clip ? *clip : UiRect{},
                              colours.row, colours.variants});
    }

    // The frames drawn from one sprite, in drawing order.
    std::vector<Drawn> DrawnOf(int32_t sprite) const
    {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn)
            if (d.sprite == sprite) out.push_back(d);
        return out;
    }

    // The glyph frames drawn, as characters where they are letters.
    std::string DrawnFrames() const
    {
        std::string out;
        for (const Drawn& d : drawn) out += d.frame >= 32 && d.frame < 127 ? char(d.frame) : '#';
        return out;
    }

    std::map<std::pair<int32_t, int32_t>, FrameRect> frames;
    std::map<std::pair<int32_t, int>, bool> missingColours;
    std::vector<Drawn> drawn;
};
