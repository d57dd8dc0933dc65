/*
 * Turns the tesmo arguments into a CommandLine and runs what it asks for: the help or version
 * text, the desktop program, or batch mode. Batch mode is a BatchRun that starts the program on a
 * BatchHost sized by --size. It then gives the menu commands in a fixed order. Before each command
 * it answers that command's file dialog with the given name, and after it lets the host's queue
 * settle. Each step is judged afterwards from FatalErrorOccurred, the message boxes shown since
 * the step began, and whether the expected file exists. Once the main window exists, every exit
 * from Run goes through Finish.
 */
#include "app/batch.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>

#include "files/file_names.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/recovery.h"
#include "shell/unsaved_changes.h"
#include "ui/command_ids.h"
#include "ui/display_modes.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"

#ifndef TESMO_VERSION
#define TESMO_VERSION "0"
#endif

int RunDesktop(int argc, char** argv, const std::string& file);   // app/desktop.cpp

namespace {

// Bounds for each side given with --size, in pixels; UsageText states the same range.
constexpr int MinWindowSide = 16;
constexpr int MaxWindowSide = 4096;

// Accepts only plain decimal digits, at most nine, so atoi never sees a sign or space and the
// value always fits an int; "12a" and "-5" fail, "0768" gives 768.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::atoi(text.c_str());
    return true;
}

// strtod must consume the whole text, and the result must be finite and at most 1e30 in magnitude
// so the float conversion cannot overflow; "1.5x", "inf" and "1e40" all fail. errno is cleared
// first because strtod only sets it, so an earlier ERANGE would otherwise reject good input.
bool ParseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v) ||
        std::fabs(v) > 1e30)
        return false;
    value = static_cast<float>(v);
    return true;
}

// Splits at the first x or X: "800x600" gives 800 and 600, "800x" fails on the empty height, and
// "10x600" fails the lower bound of 16.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
           width >= MinWindowSide && height >= MinWindowSide && width <= MaxWindowSide &&
           height <= MaxWindowSide;
}

// Splits at the first two commas and the third part runs to the end, so "5,30,1,2" fails because
// "1,2" is not fully parsed. Only rho is range-checked and must be positive; the angles may be any
// finite value.
bool ParseView(const std::string& text, float& rho, float& theta, float& phi) {
    const auto a = text.find(',');
    if (a == std::string::npos) return false;
    const auto b = text.find(',', a + 1);
    if (b == std::string::npos) return false;
    return ParseFloat(text.substr(0, a), rho) && ParseFloat(text.substr(a + 1, b - a - 1), theta) &&
           ParseFloat(text.substr(b + 1), phi) && rho > 0;
}

// The headless host as batch mode uses it: every message box is shown on standard error and
// answered with its default button, except the question whether to overwrite a file, which
// the user answered by naming the output.
class BatchHost : public HeadlessHost {
public:
    explicit BatchHost(std::ostream& err) : err_(err) {}
    int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption,
                       unsigned style) override {
        err_ << caption << ": " << text << '\n';
        // The answer is queued before the base class handles the box, so it is already in place
        // when this box is answered.
        if (text.rfind("Overwrite existing file ", 0) == 0) messageBoxAnswers.push_front(IDYES);
        return HeadlessHost::ShowMessageBox(owner, text, caption, style);
    }

private:
    // Held by reference: the stream given to the constructor must outlive the host.
    std::ostream& err_;
};

class BatchRun {
public:
    // The screen size is put on the host here, before Run calls StartProgram, so the program
    // starts with these dimensions already set.
    BatchRun(const BatchOptions& options, std::ostream& err)
        : options_(options), err_(err), host_(err) {
        host_.screenWidth = options.width;
        host_.screenHeight = options.height;
    }

    // The steps run in order: open, imports, viewpoint, display mode, then the outputs. Each
    // output is written from the state the earlier steps left, and the first failing step ends the
    // run with status 1.
    int Run() {
        SetBatchMode(true);   // no user: nothing is asked, and a failed drawing fails the run
        if (StartProgram(nullptr, SW_SHOWNORMAL) == nullptr) return Fail("cannot create the main window");
        host_.accelerators = ProgramAccelerators();
        // Lets the startup work finish before the first command is given.
        Settle();

        if (!ReadFile(CmdOpen, options_.file)) return Finish(1);
        for (const std::string& more : options_.imports)
            if (!ReadFile(CmdImport, more)) return Finish(1);
        if (FatalErrorOccurred()) return Finish(1);

        // The given viewpoint replaces the one Open chose. The window is invalidated and settled
        // so the picture is redrawn from it before the display mode is switched.
        if (options_.viewGiven) {
            viewpoint.rho = options_.rho;
            viewpoint.theta = options_.theta;
            viewpoint.phi = options_.phi;
            EnableUndo(false);
            InvalidateMainWindow();
            Settle();
        }
        if (!SwitchMode()) return Finish(1);
        if (FatalErrorOccurred()) return Finish(1);

        // The PNG is taken after the viewpoint and the mode switch, so it shows the requested
        // picture.
        if (!options_.png.empty() && !host_.SavePng(options_.png)) {
            Complain("cannot write the PNG file " + options_.png);
            return Finish(1);
        }
        if (!ExportPictures()) return Finish(1);
        // Skipped when ExportPictures already wrote the HP-GL file from the shared drawing.
        if (!options_.hpgl.empty() && !hpglWritten_ && !ExportHpgl()) return Finish(1);
        if (!options_.dxf.empty() && !ExportDxf()) return Finish(1);
        if (!options_.stl.empty() && !ExportObject(CmdExportStl, options_.stl, ".stl"))
            return Finish(1);
        if (!options_.obj.empty() && !ExportObject(CmdExportObj, options_.obj, ".obj"))
            return Finish(1);
        if (!options_.save.empty() && !Save()) return Finish(1);
        return Finish(FatalErrorOccurred() ? 1 : 0);
    }

private:
    void Complain(const std::string& text) { err_ << "tesmo: " << text << '\n'; }
    int Fail(const std::string& text) {
        Complain(text);
        return 1;
    }

    // Runs the host until no work is left, so each command and redraw is complete before the next
    // step inspects its result.
    void Settle() { host_.RunUntilIdle(); }

    void Command(int id) {
        host_.Command(id);
        Settle();
    }

    // A fatal error turns a would-be success into status 1. The window is closed only when the
    // program has not already quit, and EndProgram runs either way.
    int Finish(int status) {
        if (FatalErrorOccurred() && status == 0) status = 1;
        if (!host_.quitReceived) {
            host_.Close();
            Settle();
        }
        EndProgram();
        return status;
    }

    // How many message boxes with this text were shown since `from`.
    bool ShownSince(std::size_t from, std::string_view prefix) const {
        // Looks only at boxes recorded from index from onward and returns true at the first whose
        // text starts with prefix; rfind at position 0 tests for a prefix without searching the
        // rest of the text.
        for (std::size_t i = from; i < host_.messageBoxes.size(); ++i)
            if (host_.messageBoxes[i].text.rfind(prefix, 0) == 0) return true;
        return false;
    }

    // The file dialog answer must be set before the command, because the command is what opens
    // that dialog.
    bool ReadFile(int command, const std::string& name) {
        host_.AnswerFileDialog(name);
        Command(command);
        if (FatalErrorOccurred()) return false;
        if (!LastReadSucceeded()) {
            Complain(std::string(command == CmdOpen ? "cannot open " : "cannot import ") + name);
            return false;
        }
        return true;
    }

    bool SwitchMode() {
        // ParseCommandLine accepts --mode only when DisplayModeByName finds the name.
        const DisplayModeInfo* mode = DisplayModeByName(options_.mode);
        if (displayState.DisplayMode == mode->mode) return true;
        // Switching to the grid box raises the NEWBOX dialog; the handler registered beforehand
        // accepts it with OK.
        if (mode->mode == ModeGridBox)
            host_.OnDialog("NEWBOX", [](HeadlessHost::DialogDriver& d) { d.Ok(); });
        Command(mode->command);
        // The switch is judged only by reading the mode back after the command has settled.
        if (displayState.DisplayMode != mode->mode) {
            Complain("could not switch to display mode " + options_.mode);
            return false;
        }
        return true;
    }

    bool ExportHpgl() {
        // Boxes shown before this index belong to earlier steps and are ignored by the check.
        const std::size_t shown = host_.messageBoxes.size();
        host_.AnswerFileDialog(options_.hpgl);
        Command(CmdExportHpgl);
        return HpglWritten(shown);
    }

    bool HpglWritten(std::size_t shown) {
        // Success needs no fatal error, no HP-GL open error since shown, and the file present
        // under its name with the default extension. exists with an error_code treats a failed
        // query as absent instead of throwing. Setting hpglWritten_ keeps Run from exporting HP-GL
        // a second time.
        const std::string written = AddDefaultExtension(options_.hpgl, ".plt");
        std::error_code error;
        if (FatalErrorOccurred() || ShownSince(shown, "Cannot open HP-GL file") ||
            !std::filesystem::exists(written, error)) {
            Complain("cannot write the HP-GL file " + written);
            return false;
        }
        hpglWritten_ = true;
        return true;
    }

    // Whether the file `name` (with `extension` when it has none) was written since message
    // `shown`; complains when not.
    bool Written(std::size_t shown, const std::string& name, const char* extension,
                 const std::string& what) {
        // Besides a fatal error and a missing file, a write error or a picture that was not drawn,
        // shown since shown, counts as failure.
        const std::string written = AddDefaultExtension(name, extension);
        std::error_code error;
        if (FatalErrorOccurred() || ShownSince(shown, "Cannot write file") ||
            ShownSince(shown, "The picture was not drawn") ||
            !std::filesystem::exists(written, error)) {
            Complain("cannot write the " + what + " file " + written);
            return false;
        }
        return true;
    }

    // SVG and PDF of the picture, and HP-GL when it is the same line picture, from one drawing:
    // the commands are all given before the redraw that carries them out.
    bool ExportPictures() {
        if (options_.svg.empty() && options_.pdf.empty()) return true;
        const std::size_t shown = host_.messageBoxes.size();
        // The mode is read before any command, so the HP-GL decision below uses the mode the
        // picture is drawn in.
        const std::int16_t mode = displayState.DisplayMode;
        if (!options_.svg.empty()) {
            host_.AnswerFileDialog(options_.svg);
            // host_.Command rather than Command: nothing settles between these calls, so all the
            // exports wait for the single redraw at the Settle below.
            host_.Command(CmdExportSvg);
        }
        if (!options_.pdf.empty()) {
            host_.AnswerFileDialog(options_.pdf);
            host_.Command(CmdExportPdf);
        }
        // The painter's picture (also the one offered for hidden faces) is no line picture:
        // the HP-GL file then needs a drawing of its own.
        const bool hpglToo = !options_.hpgl.empty() && !IsShadedMode(mode);
        if (hpglToo) {
            host_.AnswerFileDialog(options_.hpgl);
            host_.Command(CmdExportHpgl);
        }
        Settle();
        // Each check is written before && ok so every one runs and complains, even after an
        // earlier one failed.
        bool ok = true;
        if (!options_.svg.empty()) ok = Written(shown, options_.svg, ".svg", "SVG") && ok;
        if (!options_.pdf.empty()) ok = Written(shown, options_.pdf, ".pdf", "PDF") && ok;
        if (hpglToo) ok = HpglWritten(shown) && ok;
        return ok;
    }

    // The command id also picks the name used in the complaint: STL for CmdExportStl and OBJ
    // otherwise.
    bool ExportObject(int command, const std::string& name, const char* extension) {
        const std::size_t shown = host_.messageBoxes.size();
        host_.AnswerFileDialog(name);
        Command(command);
        return Written(shown, name, extension, command == CmdExportStl ? "STL" : "OBJ");
    }

    // Failure is looked for under the broader prefixes Cannot open and Cannot write, and the file
    // is looked for under options_.dxf itself.
    bool ExportDxf() {
        const std::size_t shown = host_.messageBoxes.size();
        host_.AnswerFileDialog(options_.dxf);
        Command(CmdExportDxf);
        std::error_code error;
        // The DXF file is written under the name exactly as given (no extension added).
        if (FatalErrorOccurred() || ShownSince(shown, "Cannot open") ||
            ShownSince(shown, "Cannot write") || !std::filesystem::exists(options_.dxf, error)) {
            Complain("cannot write the DXF file " + options_.dxf);
            return false;
        }
        return true;
    }

    // Goes through Save as with the given name. The file is then looked for with .dat added when
    // the name has none, and an open error since shown fails the step.
    bool Save() {
        const std::size_t shown = host_.messageBoxes.size();
        host_.AnswerFileDialog(options_.save);
        Command(CmdSaveAs);
        const std::string written = AddDefaultExtension(options_.save, ".dat");
        std::error_code error;
        if (FatalErrorOccurred() || ShownSince(shown, "Cannot open file") ||
            !std::filesystem::exists(written, error)) {
            Complain("cannot write the data file " + written);
            return false;
        }
        return true;
    }

    // A reference: the options must outlive the run, as they do in RunBatch.
    const BatchOptions& options_;
    std::ostream& err_;
    // Built from err, so every message box also reaches the run's error stream.
    BatchHost host_;
    // Set once HP-GL has been written, by ExportPictures or by ExportHpgl.
    bool hpglWritten_ = false;
};

}  // namespace

// The version comes from TESMO_VERSION when it is defined before this file, and is "0" otherwise.
std::string VersionText() { return std::string("tesmo ") + TESMO_VERSION + "\n"; }

// The defaults and limits stated here match BatchOptions, MinWindowSide and MaxWindowSide, so
// change them together.
std::string UsageText() {
    return "Usage: tesmo [FILE.dat]\n"
           "       tesmo --batch FILE.dat [--import MORE.dat] [--mode MODE] [--size WxH]\n"
           "             [--view RHO,THETA,PHI] [--png OUT.png] [--hpgl OUT.plt]\n"
           "             [--dxf OUT.dxf] [--svg OUT.svg] [--pdf OUT.pdf] [--stl OUT.stl]\n"
           "             [--obj OUT.obj] [--save OUT.dat]\n"
           "       tesmo --help | --version\n"
           "\n"
           "Without --batch, tesmo starts the desktop program, opening FILE.dat if given.\n"
           "FILE and MORE may also be STL, OBJ, OFF or PLY files (told by their extension, in\n"
           "any case): their triangles are merged into the polygon faces they form.\n"
           "\n"
           "Batch mode opens FILE.dat without a display, as a user would with File | Open, and\n"
           "writes the requested outputs:\n"
           "  --import MORE.dat   merge another object (File | Import object); may be repeated\n"
           "  --mode MODE         wire (default), hidden-lines, hidden-faces, painter, grid-box\n"
           "  --size WxH          window size in pixels, 16 to 4096 each (default 1024x768)\n"
           "  --view RHO,THETA,PHI  viewpoint: distance and angles in degrees (default: the\n"
           "                      view chosen by Open)\n"
           "  --png OUT.png       the picture of the main window\n"
           "  --hpgl OUT.plt      the line picture as an HP-GL plot file (File | Export HPGL)\n"
           "  --dxf OUT.dxf       the object as a DXF file (File | Export DXF)\n"
           "  --svg OUT.svg       the picture as SVG: the line picture's strokes (joined into\n"
           "                      paths), or the painter's filled triangles; hidden-faces\n"
           "                      exports the painter's picture (File | Export SVG)\n"
           "  --pdf OUT.pdf       the same picture as one PDF page, A4 or Letter by the locale\n"
           "                      (File | Export PDF)\n"
           "  --stl OUT.stl       the object as binary STL, faces cut into triangles\n"
           "                      (File | Export STL)\n"
           "  --obj OUT.obj       the object as OBJ with its polygon faces (File | Export OBJ)\n"
           "  --save OUT.dat      the object as a 3D data file (File | Save as)\n"
           "A name without an extension gets the one shown (.PLT, .svg, .pdf, .stl, .obj, .DAT);\n"
           "the DXF file is written under the name exactly as given.\n"
           "Messages the program shows are printed to standard error as \"caption: text\".\n"
           "Exit status: 0 success, 1 failure (file not read or written, fatal error),\n"
           "2 bad command line.\n";
}

// No arguments starts the desktop without a file, and --help, -h and --version must stand alone.
// Any other first argument not starting with - is the desktop's file. After --batch, every word
// not starting with -- is the input file, and each option takes the next word as its value
// whatever it is: --png --svg names the PNG "--svg".
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    // Sets the error on result and returns a copy, so each failure is a single return statement.
    auto error = [&](std::string text) {
        result.action = CommandLine::Action::Error;
        result.error = std::move(text);
        return result;
    };
    if (args.empty()) return result;
    if (args[0] == "--help" || args[0] == "-h") {
        if (args.size() > 1) return error("--help takes no further arguments");
        result.action = CommandLine::Action::Help;
        return result;
    }
    if (args[0] == "--version") {
        if (args.size() > 1) return error("--version takes no further arguments");
        result.action = CommandLine::Action::Version;
        return result;
    }
    if (args[0] != "--batch") {
        if (args[0].rfind("-", 0) == 0) return error("unknown option " + args[0]);
        if (args.size() > 1) return error("the desktop program takes at most one file");
        result.desktopFile = args[0];
        return result;
    }

    result.action = CommandLine::Action::Batch;
    BatchOptions& o = result.batch;
    // Options seen so far, used to reject repeats; --import is never inserted, so it may be given
    // any number of times.
    std::set<std::string> seen;
    bool haveFile = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            if (haveFile) return error("more than one input file: " + a);
            o.file = a;
            haveFile = true;
            continue;
        }
        static const std::set<std::string> known = {
            "--import", "--mode", "--size", "--view", "--png", "--hpgl", "--dxf",
            "--svg",    "--pdf",  "--stl",  "--obj",  "--save"};
        if (known.count(a) == 0) return error("unknown option " + a);
        if (i + 1 >= args.size()) return error(a + " needs a value");
        const std::string& v = args[++i];
        if (v.empty()) return error(a + " needs a value");
        if (a != "--import" && !seen.insert(a).second) return error(a + " given twice");
        if (a == "--import") {
            o.imports.push_back(v);
        } else if (a == "--mode") {
            if (DisplayModeByName(v) == nullptr) return error("unknown display mode " + v);
            o.mode = v;
        } else if (a == "--size") {
            if (!ParseSize(v, o.width, o.height))
                return error("bad size " + v + " (WxH, each 16 to 4096)");
        } else if (a == "--view") {
            if (!ParseView(v, o.rho, o.theta, o.phi))
                return error("bad viewpoint " + v + " (RHO,THETA,PHI with RHO > 0)");
            o.viewGiven = true;
        } else if (a == "--png") {
            o.png = v;
        } else if (a == "--hpgl") {
            o.hpgl = v;
        } else if (a == "--dxf") {
            o.dxf = v;
        } else if (a == "--svg") {
            o.svg = v;
        } else if (a == "--pdf") {
            o.pdf = v;
        } else if (a == "--stl") {
            o.stl = v;
        } else if (a == "--obj") {
            o.obj = v;
        } else if (a == "--save") {
            o.save = v;
        }
    }
    // A missing input file is reported only after every option is read, so an earlier bad option
    // is reported first.
    if (!haveFile) return error("--batch needs an input file");
    return result;
}

// The BatchRun lives only for this call, which keeps its reference to options valid for the whole
// run.
int RunBatch(const BatchOptions& options, std::ostream& err) {
    BatchRun run(options, err);
    return run.Run();
}

int TesmoCommandLine(int argc, char** argv) {
    // The C locale makes strtod in ParseFloat read a point as the decimal separator, whatever the
    // user's locale.
    std::setlocale(LC_ALL, "C");
    std::vector<std::string> args;
    // argv[0] is left out, as ParseCommandLine expects.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const CommandLine line = ParseCommandLine(args);
    switch (line.action) {
        case CommandLine::Action::Help: std::cout << UsageText(); return 0;
        case CommandLine::Action::Version: std::cout << VersionText(); return 0;
        case CommandLine::Action::Error:
            std::cerr << "tesmo: " << line.error << "\n" << UsageText();
            // Status 2 marks a bad command line, after the error and the usage have gone to
            // standard error.
            return 2;
        case CommandLine::Action::Batch: return RunBatch(line.batch, std::cerr);
        case CommandLine::Action::Desktop: return RunDesktop(argc, argv, line.desktopFile);
    }
    // Reached only for an Action value outside the listed enumerators.
    return 2;
}
