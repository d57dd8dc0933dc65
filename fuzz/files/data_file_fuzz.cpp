// Feeds arbitrary text to the 3D data-file reader, by Open and by Import into a small model, and
// checks that the model it leaves is consistent and that writing it and reading it back gives
// the same text again.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "files/data_file.h"
#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "inconsistent model: %s\n", what);
        std::abort();
    }
}

void CheckModel() {
    Check(nVertexSlots >= 0 && nVertexSlots <= MaxVertexSlots, "nVertexSlots");
    Check(nVertexSlots <= vertexCapacity || nVertexSlots == 0, "vertex capacity");
    Check(nFaces >= 0 && nFaces <= faceCapacity, "face capacity");
    Check(nGroups >= 0 && nGroups < VertexNotInUse, "nGroups");
    if (nFaces > 0) Check(faceTable[nFaces - 1] >= 0, "invariant A");
    for (int f = 0; f < nFaces; ++f) {
        const std::int32_t s = faceTable[f];
        if (s < 0) continue;
        Check(s < listCapacity, "face start");
        const int n = faceVertexList[s];
        Check(n >= 1 && s + n < listCapacity, "face count");
        for (int k = 1; k <= n; ++k) {
            const int e = faceVertexList[s + k];
            Check(VertexInUse(e < 0 ? -e : e), "face vertex in use");
        }
    }
    Check(NextFreeListIndex() <= listCapacity, "next free index");
    for (int i = 0; i < PointList.used; ++i) {
        const int e = PointList.entries[i];
        Check(e < 0 || VertexInUse(e), "selected vertex in use");
    }
}

void Reset() {
    ClearModel(0);
    ClearPointList(PointList);
    gridBox = GridBox{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool import = (data[0] & 1) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    float distance = 0;
    Reset();
    if (import) {
        LoadDataText(nullptr, "1 0 0 0\n2 1 0 0\n3 0 1 0\nFaces:\n1 2 3.\nGroups:\n1\n2!\n",
                     LoadModeOpen, distance);
    }
    LoadDataText(nullptr, text, import ? LoadModeImport : LoadModeOpen, distance);
    CheckModel();

    // Whatever was loaded is written out, and that text reads back to the same text.
    const std::string first = FormatDataFile();
    Reset();
    LoadDataText(nullptr, first, LoadModeOpen, distance);
    CheckModel();
    const std::string second = FormatDataFile();
    Check(first == second, "write, read, write differs");
    Reset();
    return 0;
}
