// A user with a mouse in front of the program on the headless host: the program started, a data
// file opened, and helpers that find where a vertex or a logical point is on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/plot_output.h"
#include "hiddenline/hidden_lines.h"
#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/mouse.h"
#include "shell/program_reset.h"
#include "ui/command_ids.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"

namespace mouse_test {

// Gives mouse tests a running program on the headless host. SetUp resets program state, makes a
// host whose clock always reads 1000, clears a temporary folder named after the process and the
// test, starts the program, hands the host the program's accelerators and runs until idle;
// TearDown undoes this in reverse. Tests then open models with Open, turn logical picture points
// or vertices into client pixels, send right clicks and drags, and read back the selection, the
// framebuffer, menu states and window titles. CubeText is a unit cube: eight numbered vertices,
// then six faces of four vertex numbers, each ended by a period.
inline const char* const CubeText =
    "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n"
    "Faces:\n1 4 3 2.\n5 6 7 8.\n1 2 6 5.\n2 3 7 6.\n3 4 8 7.\n4 1 5 8.\n";

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        host = std::make_unique<HeadlessHost>();
        host->clock = [] { return DWORD{1000}; };
        // The process id and test name keep runs and tests apart; remove_all first clears what an
        // earlier run of the same test left behind.
        dir = std::filesystem::temp_directory_path() /
              ("tesmo_mouse_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A fatal failure here ends SetUp, and googletest then skips the test body.
        window = StartProgram(nullptr, SW_SHOWNORMAL);
        ASSERT_NE(window, nullptr);
        host->accelerators = ProgramAccelerators();
        // Handles every message queued by start-up before the test begins.
        Run();
    }

    void TearDown() override {
        EndProgram();
        ResetProgramState();
        // The host goes last, after the program it serves has ended.
        host.reset();
        // The error_code overload reports a failed delete there instead of throwing from TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir / name;
        // Binary mode writes the text byte for byte, with no newline translation.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    void Run() { host->RunUntilIdle(); }
    void Command(int id) {
        host->Command(id);
        Run();
    }
    // File | Open of a new file. Should the program ask whether to keep changes of the model
    // being replaced, the answer is No, and the question is not counted among the messages.
    void Open(const std::string& text, const std::string& name = "model.dat") {
        host->AnswerFileDialog(WriteFile(name, text));
        const std::size_t shown = host->messageBoxes.size();
        // Pushed to the front so it is the very next answer handed out, before any the test
        // queued.
        host->messageBoxAnswers.push_front(IDNO);
        Command(CmdOpen);
        // Only a new Yes/No/Cancel box counts as the keep-changes question; if none came, the
        // unused No is popped so it cannot answer a later box.
        const bool asked = host->messageBoxes.size() > shown &&
                           (host->messageBoxes[shown].style & MB_TYPEMASK) == MB_YESNOCANCEL;
        if (asked) {
            host->messageBoxes.erase(host->messageBoxes.begin() + static_cast<long>(shown));
        } else if (!host->messageBoxAnswers.empty()) {
            host->messageBoxAnswers.pop_front();
        }
        // A failure returns from Open only; the calling test carries on unless it checks for fatal
        // failures.
        ASSERT_TRUE(LastReadSucceeded());
    }

    // Logical picture coordinates <-> client pixels, with the mapping the picture was drawn in.
    POINT ToPixels(POINT logical) const {
        HDC dc = GetDC(window);
        // The same mapping the picture was drawn with, set on a fresh DC so the conversion matches
        // what is on screen.
        SetScreenMapping(window, dc);
        LPtoDP(dc, &logical, 1);
        ReleaseDC(window, dc);
        return logical;
    }
    POINT ToLogical(POINT pixel) const {
        HDC dc = GetDC(window);
        SetScreenMapping(window, dc);
        DPtoLP(dc, &pixel, 1);
        ReleaseDC(window, dc);
        return pixel;
    }
    POINT VertexPixel(int v) const {
        // Reads the vertex's stored logical screen point; v must be a valid index into
        // vertexTable.info.
        return ToPixels(POINT{vertexTable.info[v].screenX, vertexTable.info[v].screenY});
    }

    void RightClick(POINT p) {
        host->Click(p.x, p.y, true);
        Run();
    }
    void RightClickVertex(int v) { RightClick(VertexPixel(v)); }
    void Drag(POINT from, POINT to) {
        host->MouseDown(from.x, from.y);
        // One move at the midpoint, so the program sees the button held while moving; integer
        // halves, e.g. 10 to 15 gives 12.
        host->MouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        host->MouseMove(to.x, to.y);
        host->MouseUp(to.x, to.y);
        Run();
    }

    std::vector<std::int16_t> Selection() const {
        std::vector<std::int16_t> out;
        // Only the first used entries are read, and zero or negative entries are left out.
        for (int i = 0; i < PointList.used; ++i)
            if (PointList.entries[i] > 0) out.push_back(PointList.entries[i]);
        return out;
    }
    std::vector<std::uint32_t> Pixels() const { return host->MainFramebuffer()->pixels; }
    int Differences(const std::vector<std::uint32_t>& before) const {
        const auto now = Pixels();
        // -1 when the framebuffer changed size, since a pixel-by-pixel count then means nothing.
        if (now.size() != before.size()) return -1;
        int n = 0;
        for (std::size_t i = 0; i < now.size(); ++i) n += now[i] != before[i];
        return n;
    }
    bool Grayed(int id) const {
        const int state = GetMenuState(GetMenu(window), static_cast<UINT>(id), MF_BYCOMMAND);
        // GetMenuState gives -1 for an id absent from the menu, read here as neither grayed nor
        // checked.
        return state != -1 && (state & MF_GRAYED) != 0;
    }
    bool Checked(int id) const {
        const int state = GetMenuState(GetMenu(window), static_cast<UINT>(id), MF_BYCOMMAND);
        return state != -1 && (state & MF_CHECKED) != 0;
    }
    bool TitleShown(const std::string& text) const {
        // Every title the program set is kept, so this is true if the text was ever shown, not
        // only now.
        for (const std::string& t : host->titleChanges)
            if (t == text) return true;
        return false;
    }

    std::unique_ptr<HeadlessHost> host;
    HWND window = nullptr;
    std::filesystem::path dir;
};

}  // namespace mouse_test
