// Seams for tests: limits that make the program's tables and work arrays fail to grow as if
// memory had run out, so that the out-of-memory paths can be tested, and one switch that turns
// an optimisation off so that tests can show it changes nothing. The program never sets them;
// 0 means no limit.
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
};

extern TestLimits testLimits;

// Puts every limit back to none.
void ResetTestLimits();
