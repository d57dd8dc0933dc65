// The desktop entry: the program in a real window on the Qt host.
#include <iostream>
#include <string>

#include "platform/platform.h"
#include "shell/main_window.h"

#ifdef TESMO_HAVE_QT
#include "platform/qt/qt_host.h"
#endif

int RunDesktop(int argc, char** argv, const std::string& file) {
#ifdef TESMO_HAVE_QT
    return RunDesktop(argc, argv, [&file](Host&) {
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
