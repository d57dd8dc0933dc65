// The objects behind the drawing handles. They are complete types so that handles convert the
// classic way (an HPEN is an HGDIOBJ); their fields belong to the drawing layer: program code
// uses the functions of gdi.h.
#pragma once

#include <string>
#include <vector>

struct GdiObject {
    enum class Kind { Pen, Brush, Font, Bitmap, Palette };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false;
    int selections = 0;          // how many DCs have it selected
    bool deletePending = false;  // DeleteObject came while it was selected
};

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 0;  // logical units
    COLORREF colour = 0;
};

struct Brush : GdiObject {
    Brush() : GdiObject(Kind::Brush) {}
    bool hollow = false;
    COLORREF colour = 0;
};

struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    int height = 0;
    int width = 0;
    int weight = FW_NORMAL;
    bool italic = false;
    int pitchAndFamily = 0;
    std::string faceName;
    bool deviceUnits = false;  // stock fonts: sizes in device pixels (scaled on printers)
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(Kind::Bitmap) {}
    Framebuffer pixels;
};

struct Palette : GdiObject {
    Palette() : GdiObject(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

