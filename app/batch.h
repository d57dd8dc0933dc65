// The `tesmo` command line: the desktop entry and batch mode.
//
// Batch mode runs the program on the headless host and drives it as a user would (the menu
// commands with their file dialogs answered by the names given), then exits:
//   0 success, 1 a file could not be read or written or a FatalError ended the run; 2 a bad
//   command line.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

struct BatchOptions {
    std::string file;
    std::vector<std::string> imports;
    std::string mode = "wire";   // wire, hidden-lines, hidden-faces, painter, grid-box
    int width = 1024;
    int height = 768;
    bool viewGiven = false;
    float rho = 0, theta = 0, phi = 0;
    std::string png, hpgl, dxf, save;
    std::string svg, pdf, stl, obj;   // the exchange outputs (File | Export)
};

// What the command line asks for.
struct CommandLine {
    enum class Action { Desktop, Batch, Help, Version, Error } action = Action::Desktop;
    std::string desktopFile;   // Desktop: the file to open ("" none)
    BatchOptions batch;
    std::string error;         // Error: what is wrong
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);   // args without argv[0]

std::string UsageText();
std::string VersionText();

// Runs batch mode; messages go to `err` (every message box as "caption: text").
int RunBatch(const BatchOptions& options, std::ostream& err);

// The whole program: parses, then runs the desktop or batch mode.
int TesmoCommandLine(int argc, char** argv);
