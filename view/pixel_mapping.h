// A scope that switches a drawing surface to plain pixel coordinates and puts its mapping back
// when it ends: markers have a fixed size in pixels whatever the picture's scale.
#pragma once

#include "platform/platform.h"

class PixelMapping {
public:
    explicit PixelMapping(HDC dc)
        : dc_(dc),
          mode_(GetMapMode(dc)),
          windowExt_(GetWindowExt(dc)),
          viewportExt_(GetViewportExt(dc)),
          windowOrg_(GetWindowOrg(dc)),
          viewportOrg_(GetViewportOrg(dc)) {
        SetMapMode(dc_, MM_TEXT);
        SetWindowOrg(dc_, 0, 0);
        SetViewportOrg(dc_, 0, 0);
    }
    ~PixelMapping() {
        SetMapMode(dc_, mode_);
        SetWindowExt(dc_, windowExt_.cx, windowExt_.cy);
        SetViewportExt(dc_, viewportExt_.cx, viewportExt_.cy);
        SetWindowOrg(dc_, windowOrg_.x, windowOrg_.y);
        SetViewportOrg(dc_, viewportOrg_.x, viewportOrg_.y);
    }
    PixelMapping(const PixelMapping&) = delete;
    PixelMapping& operator=(const PixelMapping&) = delete;

private:
    HDC dc_;
    int mode_;
    SIZE windowExt_, viewportExt_;
    POINT windowOrg_, viewportOrg_;
};
