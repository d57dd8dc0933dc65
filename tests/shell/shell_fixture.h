// A user in front of the program on the headless host: the program started, the start screen
// painted, and helpers to write data files and look at the menu and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "files/plot_output.h"
#include "model/axis_marks.h"
#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/main_window.h"
#include "shell/program_reset.h"
#include "ui/command_ids.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"

inline const char* const CubeVertices =
    "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
inline const char* const CubeFaces =
    "Faces:\n1 4 3 2.\n5 6 7 8.\n1 2 6 5.\n2 3 7 6.\n3 4 8 7.\n4 1 5 8.\n";

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        host = std::make_unique<HeadlessHost>();
        host->clock = [] { return DWORD{1000}; };
        dir = std::filesystem::temp_directory_path() /
              ("tesmo_shell_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (!startProgram) return;
        window = StartProgram(nullptr, SW_SHOWNORMAL);
        ASSERT_NE(window, nullptr);
        host->accelerators = ProgramAccelerators();
        host->RunUntilIdle();
    }

    void TearDown() override {
        EndProgram();
        ResetProgramState();
        host.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void Run() { host->RunUntilIdle(); }
    void Command(int id) {
        host->Command(id);
        Run();
    }
    // File | Open (or Import) with the file dialog answered.
    void Open(const std::string& path, int command = CmdOpen) {
        host->AnswerFileDialog(path);
        Command(command);
    }

    // Menu state of a command item.
    bool Grayed(int id) const {
        const int state = GetMenuState(GetMenu(window), static_cast<UINT>(id), MF_BYCOMMAND);
        return state != -1 && (state & MF_GRAYED) != 0;
    }
    bool Checked(int id) const {
        const int state = GetMenuState(GetMenu(window), static_cast<UINT>(id), MF_BYCOMMAND);
        return state != -1 && (state & MF_CHECKED) != 0;
    }
    // The one checked display-mode item, 0 when none, -1 when several.
    int CheckedMode() const {
        int found = 0;
        for (int id = CmdHiddenFaces; id <= CmdGridBox; ++id) {
            if (!Checked(id)) continue;
            if (found != 0) return -1;
            found = id;
        }
        return found;
    }
    bool TitleShown(const std::string& text) const {
        for (const std::string& t : host->titleChanges)
            if (t == text) return true;
        return false;
    }
    // Number of pixels of the main window that are not white.
    int InkedPixels() const {
        const Framebuffer* fb = host->MainFramebuffer();
        int n = 0;
        for (std::uint32_t p : fb->pixels)
            if ((p & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }

    bool startProgram = true;   // false: the test starts the program itself
    std::unique_ptr<HeadlessHost> host;
    HWND window = nullptr;
    std::filesystem::path dir;
};
