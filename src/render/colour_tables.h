// Colour tables of the 8- and 16-bit display. Not built yet: the stand-in
// remembers the depth it was built for.
#pragma once

class ColourTables {
public:
    ColourTables();
    ~ColourTables();
    static ColourTables* Get();

    // Builds the tables for 8- or 16-bit output.
    void Init(int depth) { depth_ = depth; }
    void LoadPaletteFile() {}
    int depth() const { return depth_; }

private:
    int depth_ = 16;
};
