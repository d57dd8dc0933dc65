#include "model/unify.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "model/fatal_error.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/platform.h"

namespace {

int CompareCoordinate(double a, double p) {
    if (std::fabs(a - p) >= CoincidenceTolerance) return a > p ? 1 : -1;
    return 0;
}

void SortRange(std::int16_t* a, int lo, int hi) {
    while (lo < hi) {
        const int pivot = a[lo + (hi - lo) / 2];
        const double px = vertexTable.x[pivot], py = vertexTable.y[pivot],
                     pz = vertexTable.z[pivot];
        int i = lo, j = hi;
        while (i <= j) {
            // The pivot compares equal to itself, and after each swap the swapped elements stop
            // the scans, so neither index leaves the range; the bounds checks only make that
            // independent of the comparison being a true order (it is not transitive).
            while (i < hi && CoincidenceCompare(a[i], pivot, px, py, pz) < 0) ++i;
            while (j > lo && CoincidenceCompare(a[j], pivot, px, py, pz) > 0) --j;
            if (i <= j) {
                std::swap(a[i], a[j]);
                ++i;
                --j;
            }
        }
        if (j - lo < hi - i) {
            SortRange(a, lo, j);
            lo = i;
        } else {
            SortRange(a, i, hi);
            hi = j;
        }
    }
}

void Inform(HWND owner, const char* text) {
    MessageBox(owner, text, "", MB_ICONINFORMATION | MB_OK);
}

}  // namespace

int CoincidenceCompare(int a, int b, double px, double py, double pz) {
    if (int r = CompareCoordinate(vertexTable.x[a], px)) return r;
    if (int r = CompareCoordinate(vertexTable.y[a], py)) return r;
    if (int r = CompareCoordinate(vertexTable.z[a], pz)) return r;
    return a - b;
}

bool VerticesCoincide(int c, int e) {
    return CoincidenceCompare(c, c, vertexTable.x[e], vertexTable.y[e], vertexTable.z[e]) == 0;
}

void SortByPosition(std::int16_t* numbers, int n) {
    if (n > 1) SortRange(numbers, 0, n - 1);
}

UnifyResult UnifyCoincidingPoints(HWND owner, bool report) {
    UnifyResult result;
    const int slots = nVertexSlots;
    std::vector<std::int16_t> order;
    // survivor[v]: the vertex v was merged into (0 while v is kept).
    std::vector<std::int16_t> survivor;
    try {
        order.reserve(static_cast<std::size_t>(slots > 0 ? slots : 1));
        survivor.assign(static_cast<std::size_t>(slots > 0 ? slots : 1), 0);
    } catch (const std::bad_alloc&) {
        RaiseOutOfMemory();
    }
    for (int v = 1; v < slots; ++v)
        if (VertexInUse(v)) order.push_back(static_cast<std::int16_t>(v));
    const int n = static_cast<int>(order.size());
    SortByPosition(order.data(), n);

    for (int i = 1; i < n; ++i) {
        const int c = order[i];
        if (!VerticesCoincide(c, order[i - 1])) continue;
        int e = order[i - 1];
        for (int k = i - 2; k >= 0 && VerticesCoincide(order[k], c); --k) e = order[k];
        // Every vertex is merged straight into a kept one, and a kept vertex stays kept (it was
        // decided on when its own turn came, earlier in the order), so one step finds it.
        if (!VertexInUse(e)) e = survivor[e];
        if (vertexTable.info[c].group != vertexTable.info[e].group) {
            result.conflict = true;
            continue;
        }
        vertexTable.info[c].group = VertexNotInUse;
        survivor[c] = static_cast<std::int16_t>(e);
        if (++result.unifications == 1) DeselectAll(nullptr);
        AddToPointList(PointList, static_cast<std::int16_t>(e));
    }
    // Redirecting once at the end gives what redirecting after every merge would: a survivor
    // is never merged itself.
    if (result.unifications > 0) {
        for (int f = 0; f < nFaces; ++f) {
            const std::int32_t s = faceTable[f];
            if (s < 0) continue;
            const int count = faceVertexList[s];
            for (int k = 1; k <= count; ++k) {
                std::int16_t& entry = faceVertexList[s + k];
                const int v = entry < 0 ? -entry : entry;
                if (v < 1 || v >= slots || survivor[v] == 0) continue;
                entry = static_cast<std::int16_t>(entry < 0 ? -survivor[v] : survivor[v]);
            }
        }
    }

    if (report) {
        char text[64];
        std::snprintf(text, sizeof text, "Number of unifications: %d", result.unifications);
        Inform(owner, text);
        if (result.conflict)
            Inform(owner,
                   "There would be more unifications if you removed group information (using "
                   "Edit | Ungroup)");
    }
    order.clear();
    order.shrink_to_fit();
    survivor.clear();
    survivor.shrink_to_fit();

    const bool closed = CompactVertexNumbers();
    result.rangeReduced = closed && result.unifications == 0;
    if (report && result.rangeReduced) Inform(owner, "Vertex range reduced");
    return result;
}
