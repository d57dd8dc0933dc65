// Opening a 3D data file at the vertex limit (32766 vertices, about 32000 quadrilaterals, with
// groups) and writing it back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "files/data_file.h"
#include "model/model_store.h"
#include "model/point_list.h"

namespace {

// A grid of 178 x 184 vertices on a wavy sheet (32752), plus 14 loose ones, faced with
// quadrilaterals of one grid cell each. The coordinates have the six decimals of real files.
void BuildLargeModel() {
    // Empties the model first, so every call builds the same model afresh.
    ClearModel(0);
    // 178 x 184 gives 32752 grid vertices, numbered row by row from 1 as they are added.
    const int columns = 178, rows = 184;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            AddVertex(c * 0.731, r * 0.519, std::sin(c * 0.1) * std::cos(r * 0.07) * 3.0, 0, 0,
                      0);
        }
    }
    while (nVertexSlots <= MaxVertexNumber) AddVertex(nVertexSlots * 0.001, -1.25, 7.5, 0, 0, 0);
    // One quadrilateral per grid cell, 177 x 183 = 32391 in all; for r = 0, c = 0 its vertices are
    // 1, 2, 180 and 179, going round the cell.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // Storage is grown before writing: one more face slot, and five list entries for the
            // count and the four vertex numbers.
            const std::int32_t s = NextFreeListIndex();
            EnsureFaceCapacity(nullptr, nFaces + 1);
            EnsureListCapacity(nullptr, s + 5);
            const int v = r * columns + c + 1;
            // The count comes first; the last vertex number is stored negated.
            faceVertexList[s] = 4;
            faceVertexList[s + 1] = static_cast<std::int16_t>(v);
            faceVertexList[s + 2] = static_cast<std::int16_t>(v + 1);
            faceVertexList[s + 3] = static_cast<std::int16_t>(v + 1 + columns);
            faceVertexList[s + 4] = static_cast<std::int16_t>(-(v + columns));
            faceTable[nFaces] = s;
            ++nFaces;
        }
    }
    // Vertices 1 to 2999 get groups 1 to 3 in turn: vertex 1 gets 2, vertex 2 gets 3, vertex 3
    // gets 1.
    nGroups = 3;
    for (int v = 1; v < 3000; ++v) vertexTable.info[v].group = static_cast<std::int16_t>(1 + v % 3);
}

// Made once with mkstemp and shared by every benchmark that writes a file.
std::string TemporaryPath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/tesmo-bench-XXXXXX";
        const int fd = ::mkstemp(pattern);
        ::close(fd);
        return std::string(pattern);
    }();
    return path;
}

void BM_OpenDataFile(benchmark::State& state) {
    BuildLargeModel();
    const std::string path = TemporaryPath();
    // The empty file left by mkstemp is removed before writing, as BM_WriteDataFile also does.
    std::remove(path.c_str());
    WriteDataFile(path);
    const std::string text = FormatDataFile();
    float distance = 0;
    for (auto _ : state) {
        const int result = LoadDataFile(nullptr, path, LoadModeOpen, distance);
        benchmark::DoNotOptimize(result);
        // A load that returns nonzero or leaves other than 32767 vertex slots marks the benchmark
        // as failed instead of timing a broken read.
        if (result != 0 || nVertexSlots != 32767) state.SkipWithError("the file did not load");
    }
    // Throughput counts the formatted text's length once for every iteration.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["faces"] = nFaces;
    state.counters["bytes"] = static_cast<double>(text.size());
    std::remove(path.c_str());
}
BENCHMARK(BM_OpenDataFile)->Unit(benchmark::kMillisecond);

// The reader alone, on text already in memory.
void BM_ParseDataText(benchmark::State& state) {
    BuildLargeModel();
    const std::string text = FormatDataFile();
    float distance = 0;
    for (auto _ : state) {
        // Parses from memory, so file reading is left out of the timing.
        benchmark::DoNotOptimize(LoadDataText(nullptr, text, LoadModeOpen, distance));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseDataText)->Unit(benchmark::kMillisecond);

// Saving: formatting, writing a fresh file, syncing it and renaming it over the old one.
void BM_WriteDataFile(benchmark::State& state) {
    BuildLargeModel();
    const std::string path = TemporaryPath();
    // The size is measured once, outside the timed loop.
    const std::size_t bytes = FormatDataFile().size();
    for (auto _ : state) {
        std::remove(path.c_str());  // no overwrite question
        WriteDataFile(path);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);

void BM_FormatDataFile(benchmark::State& state) {
    BuildLargeModel();
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = FormatDataFile();
        bytes = text.size();
        // Keeps the formatted text from being discarded as unused, so the formatting is really
        // timed.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FormatDataFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
