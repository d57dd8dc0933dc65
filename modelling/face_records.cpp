/*
 * Appends face records to the model store and checks room before constructions. WriteFace reserves
 * a face slot and count+1 list entries, then writes the count and the vertex entries at
 * NextFreeListIndex and points the next face slot there.
 */
#include "modelling/face_records.h"

#include <limits>

#include "model/model_store.h"
#include "platform/platform.h"

void ReserveFaces(HWND owner, std::int64_t total) {
    if (total > MaxFaces) throw FatalError("Too many faces");
    EnsureFaceCapacity(owner, static_cast<std::int32_t>(total));
}

bool RoomForConstruction(std::int64_t vertices, std::int64_t faces) {
    // With no tables nVertexSlots is 0, so no numbers are in use; otherwise numbers
    // 1..nVertexSlots-1 count, even unused ones.
    const std::int64_t used = nVertexSlots < 1 ? 0 : nVertexSlots - 1;
    const char* refusal = used + vertices > MaxVertexNumber ? "Too many vertices"
                          : nFaces + faces > MaxFaces     ? "Too many faces"
                                                          : nullptr;
    if (refusal == nullptr) return true;
    MessageBox(GetMainWindow(), refusal, "Error", MB_OK | MB_ICONSTOP);
    return false;
}

void ReserveListEntries(HWND owner, std::int64_t more) {
    std::int64_t needed = static_cast<std::int64_t>(NextFreeListIndex()) + more;
    // The sum is taken in 64 bits so an index beyond 32 bits is caught and treated as running out
    // of memory.
    if (needed > std::numeric_limits<std::int32_t>::max()) RaiseOutOfMemory();
    EnsureListCapacity(owner, static_cast<std::int32_t>(needed));
}

int WriteFace(HWND owner, const std::int16_t* entries, int count) {
    ReserveFaces(owner, static_cast<std::int64_t>(nFaces) + 1);
    ReserveListEntries(owner, count + 1);
    const std::int32_t at = NextFreeListIndex();
    faceVertexList[at] = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) faceVertexList[at + 1 + i] = entries[i];
    faceTable[nFaces] = at;
    return nFaces++;
}

int WriteFace(HWND owner, std::initializer_list<int> entries) {
    std::int16_t e[8];
    int n = 0;
    for (int v : entries) {
        // Entries past the eighth are dropped, so a longer list writes a face of only eight
        // vertices.
        if (n == 8) break;
        e[n++] = static_cast<std::int16_t>(v);
    }
    return WriteFace(owner, e, n);
}
