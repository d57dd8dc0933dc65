// Seams for tests: limits that make the program's tables and work arrays fail to grow as if
// memory had run out, so that the out-of-memory paths can be tested, switches that turn an
// optimisation off so that tests can show it changes nothing, and the thread count of the
// pictures (which the benchmarks set too). The program never sets them; 0 means no limit.
#pragma once

#include <cstddef>
#include <cstdint>

struct TestLimits {
    std::size_t tableGrowth = 0;       // elements a model table may grow to
    std::size_t triangulateWork = 0;   // entries of the triangulation's work arrays
    std::size_t hiddenFaceBuffer = 0;  // cells of one hidden-face tile buffer
    std::int32_t gridCell = 0;         // words of one screen-grid cell (else GridCellLimit)
    std::size_t edgeSetGrowth = 0;     // keys of the hidden-line edge set
    // false: the hidden-line picture takes every triangle of an edge's grid cells as a
    // candidate, without leaving out those the segment test would pass over.
    bool hiddenLineCandidateFilter = true;
    // false: the hidden-line picture gathers an edge's candidates by walking its grid cells'
    // lists, as before the fine grid of triangle boxes.
    bool hiddenLineCandidateIndex = true;
    // false: the hidden-face picture sends every run through FillRect, as before it wrote runs
    // straight into the surface's pixels.
    bool hiddenFaceDirectRuns = true;
    // The fewest corners for which the triangulation's ear search uses its grid of points
    // (below it the corners are simply walked, which is quicker for small faces); tests lower it
    // to check small polygons both ways.
    std::int16_t triangulateIndexFrom = 48;
    // Threads the pictures draw with (view/drawing_threads.h); 0: as the machine and
    // TESMO_THREADS say.
    int drawingThreads = 0;
};

extern TestLimits testLimits;

// Puts every limit back to none.
void ResetTestLimits();
