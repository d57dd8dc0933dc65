// A random-command soak: a seeded user presses menus, accelerator keys and mouse buttons at
// random, answers dialogs and message boxes at random and resizes the window, on the example
// objects the generators make and on the stock objects. After every step the model must be
// well formed. A run depends on the example objects of the build as well as on the seed, so a
// fault a seed finds is pinned down by a focused test next to the code it concerns (for example
// the refusals of constructions beyond the model's limits); TESMO_SOAK_SEED, TESMO_SOAK_STEPS and
// TESMO_SOAK_TRACE replay and lengthen a run.
#include "tests/support/scenario.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "shell/recovery.h"
#include "shell/shell_state.h"
#include "shell/unsaved_changes.h"

namespace {

// A small generator of our own: the same sequence on every platform and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 16);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

// The model's invariants; an empty string when they hold, else what is wrong.
std::string CheckModel() {
    std::ostringstream fault;
    if (!tablesAllocated) return nVertexSlots <= 1 && nFaces == 0 ? "" : "counters without tables";
    if (nVertexSlots < 0 || nVertexSlots > vertexCapacity) return "vertex count beyond capacity";
    if (nFaces < 0 || nFaces > faceCapacity) return "face count beyond capacity";
    // Groups run 1..nGroups: every vertex names one of them, and none of them is empty.
    std::vector<int> members(static_cast<std::size_t>(nGroups) + 1, 0);
    for (int v = 1; v < nVertexSlots; ++v) {
        if (!VertexInUse(v)) continue;
        const int g = vertexTable.info[v].group;
        if (g < 0 || g > nGroups) {
            fault << "vertex " << v << " in group " << g << " of " << nGroups;
            return fault.str();
        }
        ++members[static_cast<std::size_t>(g)];
    }
    for (int g = 1; g <= nGroups; ++g)
        if (members[static_cast<std::size_t>(g)] == 0) {
            fault << "group " << g << " of " << nGroups << " has no vertex";
            return fault.str();
        }
    if (nFaces > 0) {
        if (FaceDeleted(nFaces - 1)) return "the last face is deleted";
        const std::int32_t lastStart = faceTable[nFaces - 1];
        for (int f = 0; f < nFaces; ++f) {
            if (FaceDeleted(f)) continue;
            const std::int32_t start = faceTable[f];
            if (start >= listCapacity) {
                fault << "face " << f << " starts beyond the list";
                return fault.str();
            }
            const int n = faceVertexList[start];
            if (n < 1 || start + n >= listCapacity) {
                fault << "face " << f << " has " << n << " vertices";
                return fault.str();
            }
            if (f != nFaces - 1 && start + n >= lastStart) {
                fault << "face " << f << " lies behind the last face's record";
                return fault.str();
            }
            for (int i = 1; i <= n; ++i) {
                const int v = std::abs(faceVertexList[start + i]);
                if (!VertexInUse(v)) {
                    fault << "face " << f << " names vertex " << v << ", not in use";
                    return fault.str();
                }
            }
        }
    }
    for (int i = 0; i < PointList.used && i < static_cast<int>(PointList.entries.size()); ++i) {
        const int v = PointList.entries[i];
        if (v != -1 && !VertexInUse(v)) {
            fault << "the point list names vertex " << v << ", not in use";
            return fault.str();
        }
    }
    return "";
}

const int Commands[] = {
    CmdOpen, CmdSave, CmdSaveAs, CmdHelp, CmdAbout, CmdViewpoint, CmdTime, CmdHiddenFaces,
    CmdPainter, CmdHiddenLines, CmdWireFrame, CmdGridBox, CmdExportHpgl, CmdExportDxf, CmdImport,
    CmdShowX, CmdShowY, CmdShowZ, CmdShowNr, CmdShowOrientation, CmdZoomIn, CmdZoomRestore,
    CmdProblemSize, CmdPrint, CmdShowVertices, CmdNew, CmdInsertFace, CmdDelete, CmdSelectAll,
    CmdDeselectAll, CmdSelectFace, CmdBoxSelect, CmdDeleteFace, CmdInvisible, CmdNewGroup,
    CmdUngroup, CmdSelectGroup, CmdAddGroup, CmdChangeGroupNumbers, CmdUndo, CmdUnify, CmdCube,
    CmdPrism, CmdPyramid, CmdSphere, CmdVertex, CmdHoleInFace, CmdMoveCopySweep,
    CmdStretchMirror, CmdRotateRevSurf, CmdSquareMark, CmdTriangleMark,
};
const int Keys[] = {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F9, VK_F10, VK_F11,
                    VK_F12, VK_INSERT, VK_DELETE, VK_ESCAPE};
// The dialogs with the controls a user fills in: edits, check boxes and scroll bars.
struct DialogControls {
    const char* name;
    std::vector<int> edits, checks, scrolls;
};
const DialogControls Dialogs[] = {
    {"NEWBOX", {6000, 6001, 6006}, {}, {}},
    {"NBOX", {5005}, {}, {}},
    {"CREATEVERTEX", {6009, 6010, 6011}, {}, {}},
    {"MoveBox", {6101, 6102, 6103}, {34, 35, 36}, {31, 32, 33}},
    {"StretchBox", {6201, 6202, 6203}, {6204, 6205, 6206, 6104}, {31, 32, 33}},
    {"RotateBox", {6301, 6302}, {6303, 6304, 6305}, {}},
    {"ShowOrientation", {}, {6108, 6109}, {}},
    {"SCROLLPROC", {}, {}, {10, 11, 12}},
};
// What a user types: mostly small numbers, sometimes nothing sensible.
const char* const Typed[] = {"0", "1", "2", "-1", "0.5", "3", "10", "-2.5", "90", "45", "7",
                             "", "abc", "1e30", "-0", "100000", "0.001", "360", "4", "12"};
const int Answers[] = {IDOK, IDCANCEL, IDYES, IDNO};

class SoakTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // A clock that moves, but the same way on every run: a seed replays exactly.
        host->clock = [t = DWORD{1000}]() mutable { return t += 7; };
        for (const char* name : {"tpiece.dat", "semisph.dat", "screw.dat", "spiral.dat"}) {
            // A copy in the test's own folder: the soak saves over what it opened.
            const std::filesystem::path p = std::filesystem::path(TESMO_BINARY_DIR) / "examples" / name;
            if (!std::filesystem::exists(p)) continue;
            std::filesystem::copy_file(p, dir / name,
                                       std::filesystem::copy_options::overwrite_existing);
            models.push_back((dir / name).string());
        }
        // A model of our own, so that there is always one with groups to open.
        models.push_back(WriteFile(
            "grouped.dat", std::string(CubeVertices) + CubeFaces + "Groups:\n2\n1 2 3!\n5 6!\n"));
        models.push_back((dir / "missing.dat").string());
    }

    void InstallHandlers(Random& random) {
        for (const DialogControls& dialog : Dialogs)
            host->OnDialog(dialog.name, [&random, &dialog](HeadlessHost::DialogDriver& d) {
                const int changes = random.Below(4);
                for (int i = 0; i < changes; ++i) {
                    const int what = random.Below(3);
                    if (what == 0 && !dialog.edits.empty()) {
                        const int id = dialog.edits[random.Below(static_cast<int>(dialog.edits.size()))];
                        if (d.Control(id) != nullptr) d.Type(id, Typed[random.Below(20)]);
                    } else if (what == 1 && !dialog.checks.empty()) {
                        const int id = dialog.checks[random.Below(static_cast<int>(dialog.checks.size()))];
                        if (d.Control(id) != nullptr) d.Click(id);
                    } else if (!dialog.scrolls.empty()) {
                        const int id = dialog.scrolls[random.Below(static_cast<int>(dialog.scrolls.size()))];
                        if (d.Control(id) != nullptr)
                            d.Scroll(id, static_cast<WORD>(random.Below(4)));
                    }
                    if (d.Ended()) return;
                }
                const int r = random.Below(10);
                if (r < 6) d.Ok();
                else if (r < 9) d.Cancel();
                else d.Close();
            });
    }

    void Step(Random& random) {
        const RECT& client = shellState.ClientRect;
        const int width = client.right > 1 ? client.right : 640;
        const int height = client.bottom > 1 ? client.bottom : 480;
        // What the next file dialog, message box and printer dialog will be answered.
        host->fileDialogAnswers.clear();
        if (random.Chance(80)) {
            if (random.Chance(70))
                host->AnswerFileDialog(models[static_cast<std::size_t>(random.Below(static_cast<int>(models.size())))]);
            else
                host->AnswerFileDialog((dir / ("out" + std::to_string(random.Below(3)))).string());
        } else {
            host->CancelFileDialog();
        }
        host->messageBoxAnswers.clear();
        if (random.Chance(50)) host->AnswerMessageBoxes({Answers[random.Below(4)], Answers[random.Below(4)]});
        host->printerAnswers.clear();
        if (random.Chance(50)) host->AnswerPrinter(800, 600, 100);
        else host->CancelPrinter();

        const int kind = random.Below(100);
        const int x = random.Below(width), y = random.Below(height);
        if (kind < 45) {
            const int command = Commands[random.Below(static_cast<int>(std::size(Commands)))];
            last << "command " << command;
            host->Command(command);
        } else if (kind < 60) {
            const int key = Keys[random.Below(static_cast<int>(std::size(Keys)))];
            const unsigned modifiers = random.Chance(20) ? MK_SHIFT : 0;
            last << "key " << key << (modifiers ? " shift" : "");
            host->Key(key, modifiers);
        } else if (kind < 75) {
            const bool right = random.Chance(40);
            last << "click " << x << "," << y << (right ? " right" : "");
            host->Click(x, y, right);
        } else if (kind < 88) {
            const int x2 = random.Below(width), y2 = random.Below(height);
            last << "drag " << x << "," << y << " -> " << x2 << "," << y2;
            host->MouseDown(x, y);
            host->MouseMove((x + x2) / 2, (y + y2) / 2, MK_LBUTTON);
            host->MouseMove(x2, y2, MK_LBUTTON);
            host->MouseUp(x2, y2);
        } else if (kind < 93) {
            const int w = 16 + random.Below(900), h = 16 + random.Below(700);
            last << "resize " << w << "x" << h;
            host->Resize(w, h);
        } else if (kind < 97) {
            const char c = static_cast<char>(32 + random.Below(95));
            last << "char " << int(c);
            host->Char(c);
        } else {
            // Exit: with the question answered Cancel the program must go on.
            last << "exit-cancel";
            host->messageBoxAnswers.clear();
            host->AnswerMessageBoxes({IDCANCEL});
            if (ModelChanged()) host->Command(CmdExit);
        }
        Run();
    }

    // Runs `steps` steps from `seed`; an empty string when every step left a sound model.
    std::string Soak(std::uint64_t seed, int steps) {
        Random random(seed);
        InstallHandlers(random);
        Open(models[0]);
        for (int i = 0; i < steps; ++i) {
            last.str("");
            const std::uint64_t before = ModelFingerprint();
            Step(random);
            ++stepsRun;
            if (ModelFingerprint() != before) ++modelChanges;
            if (trace)   // TESMO_SOAK_TRACE=1: one line a step, to compare two runs
                std::printf("%d %s %016llx %zu\n", i, last.str().c_str(),
                            static_cast<unsigned long long>(ModelFingerprint()),
                            host->messageBoxes.size());
            std::string fault = CheckModel();
            if (fault.empty() && FatalErrorOccurred()) fault = "a FatalError ended the program: " +
                                                               host->messageBoxes.back().text;
            if (fault.empty() && host->quitReceived) fault = "the program ended";
            if (!fault.empty()) {
                std::ostringstream out;
                out << "seed " << seed << " step " << i << " (" << last.str() << "): " << fault;
                return out.str();
            }
        }
        return "";
    }

    std::vector<std::string> models;
    std::ostringstream last;
    int stepsRun = 0;
    int modelChanges = 0;
    bool trace = std::getenv("TESMO_SOAK_TRACE") != nullptr;
};

TEST_F(SoakTest, ThousandsOfRandomStepsKeepTheModelSound) {
    int steps = 3000;
    if (const char* s = std::getenv("TESMO_SOAK_STEPS")) steps = std::atoi(s);
    std::uint64_t seed = 20261212;
    if (const char* s = std::getenv("TESMO_SOAK_SEED")) seed = std::strtoull(s, nullptr, 10);
    EXPECT_EQ(Soak(seed, steps), "");
    // How much the run did, for whoever reads the log.
    std::printf("soak: %d steps, %d changed the model, %zu message boxes, %zu dialogs\n",
                stepsRun, modelChanges, host->messageBoxes.size(), host->dialogs.size());
    EXPECT_GT(modelChanges, steps / 50);
}

}  // namespace
