// The desktop entry: the program in a real window on the Qt host.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/platform.h"
#include "shell/main_window.h"
#include "shell/recent_files.h"

#ifdef TESMO_HAVE_QT
#include "platform/qt/qt_host.h"
#endif

int RunDesktop(int argc, char** argv, const std::string& file) {
#ifdef TESMO_HAVE_QT
    return RunDesktop(argc, argv, [&file](Host&) {
        // The user's own list of recent files (batch runs keep none).
        UseRecentFiles(RecentFilesPathFor(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
        return TesmoMain(nullptr, file, SW_SHOWMAXIMIZED);
    });
#else
    (void)argc;
    (void)argv;
    (void)file;
    std::cerr << "tesmo: this tesmo was built without the desktop program; use --batch (see "
                 "tesmo --help)\n";
    return 1;
#endif
}
