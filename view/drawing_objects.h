// The drawing objects of the main window: the 18-entry shade palette, the brushes and pens the
// pictures and markers are drawn with, and the 18 shade brushes that exist during one redraw.
//
// The palette and the fixed brushes and pens are made once when the main window is created and
// deleted when it goes; the shade brushes are made at the start of every redraw (on palette
// indices, so they follow the palette realised on the surface) and deleted at its end.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

constexpr int ShadeCount = 18;   // palette entries and shade brushes 0..17

struct DrawingObjects {
    HPALETTE palette = nullptr;      // entry 0 blue, entry i = (15i, 15i, 0) for i = 1..17
    HBRUSH yellowBrush = nullptr;    // solid (255, 255, 0)
    HBRUSH redBrush = nullptr;       // solid (255, 0, 0)
    HBRUSH blueBrush = nullptr;      // solid (0, 0, 255)
    HBRUSH whiteBrush = nullptr;     // the stock white brush (the class background)
    HBRUSH hollowBrush = nullptr;    // the stock null brush
    HPEN yellowPen = nullptr;        // solid, width 1, (255, 255, 0)
    HPEN redPen = nullptr;           // solid, width 1, (255, 0, 0)
    HPEN cyanDottedPen = nullptr;    // dotted, width 1, (0, 255, 255)
    HPEN hollowPen = nullptr;        // the stock null pen
    HPEN blackPen = nullptr;         // the stock black pen
    HBRUSH shadeBrushes[ShadeCount] = {};  // palette indices 0..17, only during a redraw
    // Stand-ins made when drawing code runs before the window made its objects or outside a
    // redraw (see BlueBrush ... ShadeBrush below).
    HBRUSH fallbackBlueBrush = nullptr;
    HPEN fallbackRedPen = nullptr;
    HBRUSH fallbackShadeBrushes[ShadeCount] = {};
};

extern DrawingObjects drawingObjects;

// The palette's entries (all flags 0), as given to CreatePalette.
LOGPALETTE ShadePaletteEntries();

// Makes the palette, brushes and pens (WM_CREATE). Calling it again first deletes the old ones.
void CreateDrawingObjects();
// Deletes everything CreateDrawingObjects and CreateShadeBrushes made and clears the handles,
// so that a second call (WM_CLOSE followed by WM_DESTROY) deletes nothing twice.
void DeleteDrawingObjects();

// The shade brushes of one redraw: CreateSolidBrush(PALETTEINDEX(i)) for i = 0..17.
void CreateShadeBrushes();
void DeleteShadeBrushes();

// Brushes and pens for drawing code that may run before the window made its objects (tests,
// dialogs drawing on their own): the object if it exists, otherwise an equivalent stock or
// lazily made one that lives until DeleteDrawingObjects.
HBRUSH BlueBrush();
HBRUSH WhiteBrush();
HPEN RedPen();
HPEN BlackPen();
// The brush of shade s (0..17, clamped) for the drawing in progress: the redraw's shade brush,
// or while none exists an equivalent solid colour.
HBRUSH ShadeBrush(int shade);

// Forgets every handle without deleting it (the window system was reset under it).
void ForgetDrawingObjects();

// Shading of the face pictures (painter's algorithm and hidden faces). Every drawing starts with
// the range of the light's dot products empty and the light coming from (1, -1, 0) in eye
// coordinates; the face pictures widen the range and derive their shades from it.
struct ShadingState {
    double DotMin = 1e30;
    double DotMax = -1e30;
    double ShadeScale = 0;
    double LightX = 1, LightY = -1, LightZ = 0;
};
extern ShadingState shading;

// Puts `shading` into its start-of-drawing state.
void ResetShading();
