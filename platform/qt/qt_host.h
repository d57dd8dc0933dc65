// The desktop entry: Tesmo on a real display through Qt 6 Widgets.
//
//   int RunDesktop(int argc, char** argv, const std::function<int(Host&)>& program);
//
// Creates the QApplication (from a copy of argv, so the caller's arguments stay as they were;
// Qt takes its own options such as -platform from the copy), installs the desktop host as the
// current host and calls program(host). The program makes its window and runs its own message
// loop (GetMessage -> Host::WaitForInput waits for Qt events); RunDesktop returns what program
// returns, after the host's windows are gone.
//
// Needs a display (or QT_QPA_PLATFORM=offscreen); without one Qt ends the process, so callers
// that may run without a display should choose the batch entry first.
#pragma once

#include <functional>

class Host;

int RunDesktop(int argc, char** argv, const std::function<int(Host&)>& program);
