#include "modelling/reverse_face.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "model/model_store.h"

void ReverseFace(int f) {
    if (f < 0 || f >= nFaces || FaceDeleted(f)) return;
    const std::int32_t s = faceTable[f];
    const int n = faceVertexList[s];
    if (n < 3) return;
    std::int16_t* e = &faceVertexList[s];   // e[1..n] are the entries
    std::swap(e[1], e[3]);
    for (int m = 1; m <= (n - 3) / 2; ++m) std::swap(e[n + 1 - m], e[3 + m]);
    // A sign marks the edge arriving at its entry. With the order reversed that edge now
    // leaves the entry, i.e. arrives at the entry after it: shift the signs one place on.
    bool negative[2] = {e[n] < 0, false};
    for (int i = 1; i <= n; ++i) {
        negative[1] = e[i] < 0;
        const std::int16_t magnitude = static_cast<std::int16_t>(std::abs(e[i]));
        e[i] = negative[0] ? static_cast<std::int16_t>(-magnitude) : magnitude;
        negative[0] = negative[1];
    }
}
