/*
 * Holds the program-wide test limits and resets them to their defaults.
 */
#include "model/test_limits.h"

TestLimits testLimits;

void ResetTestLimits() { testLimits = TestLimits{}; }
