// Puts every kind of program state back to how a fresh start finds it: what tests do between
// scenarios that run the program one after another in one process. Each kind of state has its
// own reset beside it; this calls them all, so nothing can be missed by a caller.
#pragma once

void ResetProgramState();
