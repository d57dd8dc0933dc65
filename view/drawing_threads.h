// How many threads a picture may be drawn with.
//
// The shaded and hidden-line pictures split their work over the machine's cores and put the
// results together in the order one core gives them, so the pictures and files are the same
// whatever the count. TESMO_THREADS in the environment (a number, at least 1) sets the count,
// so that one core can be timed against all of them; tests and benchmarks set
// testLimits.drawingThreads.
#pragma once

// The number of threads to draw with: testLimits.drawingThreads when not 0, else TESMO_THREADS
// when it holds a number from 1 to 64, else the number of cores (at least 1).
int DrawingThreads();
