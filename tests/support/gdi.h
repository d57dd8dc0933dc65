// Helpers shared by the drawing tests: a framebuffer with a DC on it, and pixel queries.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"

struct Canvas {
    Framebuffer fb;
    HDC dc = nullptr;
    Canvas(int w, int h, std::uint32_t fill = 0x00FFFFFF) {
        fb.Resize(w, h, fill);
        dc = CreateSurfaceDC(fb);
    }
    ~Canvas() { DeleteDC(dc); }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Fills the surface with a deterministic pattern of colours, so that XOR effects show.
    void Scribble() {
        std::uint32_t v = 0x12345678u;
        for (auto& p : fb.pixels) {
            v = v * 1664525u + 1013904223u;
            p = (v >> 8) & 0x00FFFFFF;
        }
    }
    int CountDifferent(const std::vector<std::uint32_t>& before) const {
        int n = 0;
        for (std::size_t i = 0; i < before.size(); ++i) n += before[i] != fb.pixels[i];
        return n;
    }
    int Count(std::uint32_t pixel) const {
        int n = 0;
        for (auto p : fb.pixels) n += p == pixel;
        return n;
    }
};

// The bounding box of the pixels that differ from a background value.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool Empty() const { return right < left; }
};
inline Box InkBox(const Framebuffer& fb, std::uint32_t background) {
    Box b{fb.width, fb.height, -1, -1};
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x)
            if (fb.At(x, y) != background) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    if (b.right < 0) return Box{};
    return b;
}
