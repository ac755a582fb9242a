// One picture taken from the game's window, and the measures the screen test
// takes of it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row

    bool Empty() const { return pixels.empty(); }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    Rect Whole() const { return Rect{0, 0, width, height}; }

    // The share (0..1) of the pixels of `area` that are not black (any
    // channel above `floor`).
    double NonBlackShare(const Rect& area, int floor = 8) const;
    // The share (0..1) of the pixels of `area` that differ from `other` by
    // more than `tolerance` in any channel; 1 when the sizes differ.
    double ChangedShare(const Frame& other, const Rect& area, int tolerance = 8) const;
    // The number of distinct colours in `area` (a drawn picture has many, a
    // fill has one).
    size_t Colours(const Rect& area) const;
    // Counts pixels of `area` whose colour is within `tolerance` of `rgb`.
    size_t CountNear(const Rect& area, uint32_t rgb, int tolerance = 8) const;

    // The picture as 5-6-5 words, the form the reference pictures keep.
    std::vector<uint16_t> ToRgb565() const;
    // Writes the picture as a PNG file; false when it cannot.
    bool WritePng(const std::filesystem::path& path) const;
};

// The share of differing 5-6-5 words between a picture and a reference,
// each channel allowed `tolerance` steps of its own scale.
double DifferingShare(const std::vector<uint16_t>& picture, const std::vector<uint16_t>& reference, int tolerance);
