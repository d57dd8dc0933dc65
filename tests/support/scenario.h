// A user in front of the program on the headless host: the program started and its start screen
// painted, a folder of its own for the files the test writes, and helpers to open data files,
// give commands, click and drag, and look at the menu, the title, the pictures and the model.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/model_store.h"
#include "model/point_list.h"
#include "platform/headless/headless_host.h"
#include "platform/platform.h"
#include "shell/file_commands.h"
#include "shell/main_window.h"
#include "shell/program_reset.h"
#include "ui/command_ids.h"
#include "view/viewing.h"

inline const char* const CubeVertices =
    "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
inline const char* const CubeFaces =
    "Faces:\n1 4 3 2.\n5 6 7 8.\n1 2 6 5.\n2 3 7 6.\n3 4 8 7.\n4 1 5 8.\n";
inline const std::string CubeText = std::string(CubeVertices) + CubeFaces;

// A data file of `n` vertices with no faces, vertex v at (v, 0, 0).
inline std::string Points(int n) {
    std::string text;
    for (int v = 1; v <= n; ++v) text += std::to_string(v) + " " + std::to_string(v) + " 0 0\n";
    return text + "Faces:\n";
}

class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        host = std::make_unique<HeadlessHost>();
        host->clock = [] { return DWORD{1000}; };
        dir = std::filesystem::temp_directory_path() / FolderName();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (!startProgram) return;
        window = StartProgram(nullptr, SW_SHOWNORMAL);
        ASSERT_NE(window, nullptr);
        host->accelerators = ProgramAccelerators();
        Run();
    }

    void TearDown() override {
        EndProgram();
        ResetProgramState();
        host.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // ---- files ----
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

    // ---- commands ----
    void Run() { host->RunUntilIdle(); }
    void Command(int id) {
        host->Command(id);
        Run();
    }
    // File | Open (or Import) of `path` with the file dialog answered.
    void Open(const std::string& path, int command = CmdOpen) {
        host->AnswerFileDialog(path);
        Command(command);
    }
    // File | Open of a new file holding `text`. Should the program ask whether to keep changes
    // of the model being replaced, the answer is No, and the question is not counted among the
    // messages.
    void OpenText(const std::string& text, const std::string& name = "model.dat") {
        host->AnswerFileDialog(WriteFile(name, text));
        const std::size_t shown = host->messageBoxes.size();
        host->messageBoxAnswers.push_front(IDNO);
        Command(CmdOpen);
        const bool asked = host->messageBoxes.size() > shown &&
                           (host->messageBoxes[shown].style & MB_TYPEMASK) == MB_YESNOCANCEL;
        if (asked) {
            host->messageBoxes.erase(host->messageBoxes.begin() + static_cast<long>(shown));
        } else if (!host->messageBoxAnswers.empty()) {
            host->messageBoxAnswers.pop_front();
        }
        ASSERT_TRUE(LastReadSucceeded());
    }
    // OpenText in place of the present model, with the messages of reading dropped.
    void Load(const std::string& text) {
        ClearModel(0);
        nVertexSlots = 0;
        nFaces = 0;
        nGroups = 0;
        OpenText(text);
        host->messageBoxes.clear();
    }

    // ---- the mouse ----
    // Logical picture coordinates <-> client pixels, with the mapping the picture was drawn in.
    POINT ToPixels(POINT logical) const {
        HDC dc = GetDC(window);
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
        return ToPixels(POINT{vertexTable.info[v].screenX, vertexTable.info[v].screenY});
    }
    void RightClick(POINT p) {
        host->Click(p.x, p.y, true);
        Run();
    }
    void RightClickVertex(int v) { RightClick(VertexPixel(v)); }
    void Drag(POINT from, POINT to) {
        host->MouseDown(from.x, from.y);
        host->MouseMove((from.x + to.x) / 2, (from.y + to.y) / 2);
        host->MouseMove(to.x, to.y);
        host->MouseUp(to.x, to.y);
        Run();
    }

    // ---- the model ----
    std::vector<std::int16_t> Selection() const {
        std::vector<std::int16_t> out;
        for (int i = 0; i < PointList.used; ++i)
            if (PointList.entries[i] > 0) out.push_back(PointList.entries[i]);
        return out;
    }
    void SelectOnly(std::initializer_list<int> vertices) {
        DeselectAll(nullptr);
        for (int v : vertices) AddToPointList(PointList, static_cast<std::int16_t>(v));
    }
    std::vector<std::int16_t> Record(int f) const {
        if (f < 0 || f >= nFaces || faceTable[f] < 0) return {};
        const std::int32_t s = faceTable[f];
        return std::vector<std::int16_t>(faceVertexList.begin() + s + 1,
                                         faceVertexList.begin() + s + 1 + faceVertexList[s]);
    }
    std::vector<int> Groups() const {
        std::vector<int> out;
        for (int v = 1; v < nVertexSlots; ++v) out.push_back(vertexTable.info[v].group);
        return out;
    }
    void SetGroups(std::initializer_list<int> groups, int count) {
        int v = 1;
        for (int g : groups) vertexTable.info[v++].group = static_cast<std::int16_t>(g);
        nGroups = static_cast<std::int16_t>(count);
    }

    // ---- what the user sees ----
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
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : host->messageBoxes) out.push_back(m.text);
        return out;
    }
    std::vector<std::uint32_t> Pixels() const { return host->MainFramebuffer()->pixels; }
    int Differences(const std::vector<std::uint32_t>& before) const {
        const auto now = Pixels();
        if (now.size() != before.size()) return -1;
        int n = 0;
        for (std::size_t i = 0; i < now.size(); ++i) n += now[i] != before[i];
        return n;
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

private:
    // tesmo_<pid>_<suite>_<test>, with the slashes of parameterised names made underscores so
    // that the folder is one folder (and goes with the test).
    static std::string FolderName() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("tesmo_") + std::to_string(::getpid()) + "_" +
                           info->test_suite_name() + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }
};
