/*
 * Chooses the drawing thread count: the test override first, then a checked TESMO_THREADS, then
 * the core count.
 */
#include "view/drawing_threads.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "model/test_limits.h"

int DrawingThreads() {
    if (testLimits.drawingThreads > 0) return testLimits.drawingThreads;
    // Read once and cached. strtol must consume the whole text, and hardware_concurrency may
    // report 0.
    static const int threads = [] {
        if (const char* text = std::getenv("TESMO_THREADS")) {
            char* end = nullptr;
            const long n = std::strtol(text, &end, 10);
            if (end != text && *end == '\0' && n >= 1 && n <= 64) return static_cast<int>(n);
        }
        return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }();
    return threads;
}
