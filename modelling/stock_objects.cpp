#include "modelling/stock_objects.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model_store.h"
#include "model/point_list.h"
#include "modelling/face_records.h"
#include "modelling/new_vertex.h"
#include "ui/window_chrome.h"
#include "view/viewing.h"

std::int16_t ParameterRequest = 0;

namespace {

constexpr double TwoPi = 6.283185307179586;

constexpr const char* BasePrompt = "How many vertices for base of ";

}  // namespace

std::int16_t ParameterDefault(int kind) {
    switch (kind) {
        case StockPrism:
        case StockPyramid: return 4;
        case StockSphere: return 6;
        case ParameterGroupNumber: return 1;
        default: return 0;
    }
}

std::int16_t ParameterMinimum(int kind) {
    switch (kind) {
        case StockPrism:
        case StockPyramid: return 3;
        case StockSphere: return 2;
        case ParameterGroupNumber: return 1;
        default: return 0;
    }
}

const char* ParameterPrompt(int kind) {
    switch (kind) {
        case StockPrism: return "prism?";
        case StockPyramid: return "pyramid?";
        case StockSphere: return "Into how many horizontal slices is the sphere to be divided?";
        case ParameterGroupNumber: return "New number for currently selected group:";
        default: return "";
    }
}

namespace {

// The kind of request of the open dialog: ParameterRequest becomes n only at OK.
std::int16_t dialogKind = 0;

std::string FullPrompt(int kind) {
    if (kind == StockPrism || kind == StockPyramid)
        return std::string(BasePrompt) + ParameterPrompt(kind);
    return ParameterPrompt(kind);
}

void InitParameterDialog(HWND dialog) {
    dialogKind = ParameterRequest;
    SetDlgItemInt(dialog, IdParameterEdit, ParameterDefault(dialogKind), false);
    if (dialogKind == ParameterGroupNumber) SetWindowText(dialog, "Change group numbers");
}

// Where the prompt's top centre goes, in dialog units: centred above the edit. (The design put
// it at pixel (200, 50) of a dialog laid out with an 8 x 16 font, which is this point; taken
// literally with another dialog font it would leave the dialog.)
constexpr int PromptCentreX = 100, PromptTopY = 25;
// Space kept free at either side of the prompt, in pixels.
constexpr int PromptMargin = 4;

void PaintParameterDialog(HWND dialog) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(dialog, &paint);
    if (dc != nullptr) {
        const std::string prompt = FullPrompt(dialogKind);
        RECT client{};
        GetClientRect(dialog, &client);
        RECT anchor{PromptCentreX, PromptTopY, PromptCentreX, PromptTopY};
        MapDialogRect(dialog, &anchor);

        // The longest prompt is wider than the dialog in the usual font: a smaller one then.
        HFONT font = nullptr;
        HGDIOBJ previousFont = nullptr;
        SIZE extent{};
        TEXTMETRIC metrics;
        const int room = 2 * std::min(anchor.left, client.right - anchor.left) - 2 * PromptMargin;
        if (GetTextExtentPoint(dc, prompt.c_str(), static_cast<int>(prompt.size()), &extent) &&
            extent.cx > room && room > 0 && GetTextMetrics(dc, &metrics)) {
            const int height = std::max(6, metrics.tmHeight * room / static_cast<int>(extent.cx));
            font = CreateFont(height, 0, 0, 0, FW_NORMAL, false, false, false, ANSI_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              VARIABLE_PITCH | FF_SWISS, nullptr);
            if (font != nullptr) previousFont = SelectObject(dc, font);
        }
        const unsigned previousAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
        const int previousMode = SetBkMode(dc, TRANSPARENT);
        TextOut(dc, anchor.left, anchor.top, prompt);
        SetBkMode(dc, previousMode);
        SetTextAlign(dc, previousAlign);
        if (font != nullptr) {
            SelectObject(dc, previousFont);
            DeleteObject(font);
        }
    }
    EndPaint(dialog, &paint);
}

// A wrong entry never keeps the dialog open: it becomes the smallest accepted value. The
// number is taken as the 16-bit value it always was, so anything from 32768 on is negative.
void ParameterOk(HWND dialog) {
    bool translated = false;
    const unsigned value =
        static_cast<unsigned>(GetDlgItemInt(dialog, IdParameterEdit, &translated, false));
    const std::int16_t minimum = ParameterMinimum(dialogKind);
    std::int16_t n = static_cast<std::int16_t>(value & 0xFFFF);
    if (!translated || value > 0xFFFF || n < minimum) {
        n = minimum;
        SetDlgItemInt(dialog, IdParameterEdit, n, false);
    }
    ParameterRequest = n;
    EndDialog(dialog, 1);
}

}  // namespace

LRESULT NBOXDPR(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG: InitParameterDialog(dialog); return 1;
        case WM_PAINT: PaintParameterDialog(dialog); return 1;
        case WM_COMMAND:
            switch (LOWORD(static_cast<LPARAM>(wParam))) {
                case IDOK: ParameterOk(dialog); return 1;
                case IDCANCEL: EndDialog(dialog, 0); return 1;
                default: return 0;
            }
        default: return 0;
    }
}

void AddSelectedVertex(double x, double y, double z) {
    AddVertex(x, y, z, VertexNotInUse, VertexNotInUse, VertexNotInUse);
    const auto v = static_cast<std::int16_t>(nVertexSlots - 1);
    // The number is new, so the list cannot hold it; with no free slot to fill, the add would
    // only search the whole list to append at its end. Skipping that search keeps large
    // objects (tens of thousands of vertices) linear.
    AddToPointList(PointList,
                   PointList.selected == PointList.used ? static_cast<std::int16_t>(-v) : v);
    viewState.ScreenCoordsStale = 1;
}

void AppendFace(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
    // The face count is 16-bit: one more face would wrap it.
    if (nFaces >= MaxFaces) throw FatalError("Too many faces");
    HWND owner = GetMainWindow();
    EnsureFaceCapacity(owner, nFaces + 10);
    std::int32_t listNeeded = 10;
    if (nFaces > 0) {
        const std::int32_t last = faceTable[nFaces - 1];
        listNeeded = last + faceVertexList[last] + 10;
    }
    EnsureListCapacity(owner, listNeeded);
    const std::int32_t start = NextFreeListIndex();
    const std::int16_t count = d == 0 ? 3 : 4;
    faceVertexList[start] = count;
    faceVertexList[start + 1] = a;
    faceVertexList[start + 2] = b;
    faceVertexList[start + 3] = c;
    if (count == 4) faceVertexList[start + 4] = d;
    faceTable[nFaces] = start;
    ++nFaces;
}

bool StockObjectSizeOf(int kind, int n, StockObjectSize& size) {
    const std::int64_t k = n;
    std::int64_t vertices = 0, faces = 0;
    switch (kind) {
        case StockCube:
            vertices = 8;
            faces = 6;
            break;
        case StockPrism:
            vertices = 2 * k + 2;
            faces = 3 * k;
            break;
        case StockPyramid:
            vertices = k + 2;
            faces = 2 * k;
            break;
        case StockSphere:
            vertices = 2 + 2 * k * (k - 1);
            faces = 2 * k * k;
            break;
        case StockVertex:
            vertices = 1;
            faces = 0;
            break;
        default: return false;
    }
    // n is a 16-bit number, so both fit comfortably into 32 bits.
    size.vertices = static_cast<std::int32_t>(vertices);
    size.faces = static_cast<std::int32_t>(faces);
    return true;
}

namespace {

using V = std::int16_t;

void BuildCube(V c) {
    for (int layer = 0; layer < 2; ++layer) {
        const double z = layer == 0 ? -1.0 : 1.0;
        AddSelectedVertex(-1, -1, z);
        AddSelectedVertex(1, -1, z);
        AddSelectedVertex(1, 1, z);
        AddSelectedVertex(-1, 1, z);
    }
    const auto at = [c](int i) { return static_cast<V>(c + i); };
    AppendFace(at(3), at(2), at(1), at(0));
    AppendFace(at(4), at(5), at(6), at(7));
    AppendFace(at(0), at(1), at(5), at(4));
    AppendFace(at(1), at(2), at(6), at(5));
    AppendFace(at(2), at(3), at(7), at(6));
    AppendFace(at(3), at(0), at(4), at(7));
}

// The caps' radial edges are invisible (negative entries), so each cap shows as one polygon.
void BuildPrism(V c, int n) {
    for (int i = 0; i < n; ++i) {
        const double phi = i * (TwoPi / n);
        AddSelectedVertex(std::cos(phi), std::sin(phi), -1);
        AddSelectedVertex(std::cos(phi), std::sin(phi), 1);
    }
    AddSelectedVertex(0, 0, -1);
    AddSelectedVertex(0, 0, 1);
    const auto at = [c](int i) { return static_cast<V>(c + i); };
    const auto hidden = [c](int i) { return static_cast<V>(-(c + i)); };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        AppendFace(at(2 * i), at(2 * j), at(2 * j + 1), at(2 * i + 1));
        AppendFace(hidden(2 * j), at(2 * i), hidden(2 * n), 0);
        AppendFace(hidden(2 * i + 1), at(2 * j + 1), hidden(2 * n + 1), 0);
    }
}

void BuildPyramid(V c, int n) {
    for (int i = 0; i < n; ++i) {
        const double phi = i * (TwoPi / n);
        AddSelectedVertex(std::cos(phi), std::sin(phi), 0);
    }
    AddSelectedVertex(0, 0, 0);
    AddSelectedVertex(0, 0, 2);
    const auto at = [c](int i) { return static_cast<V>(c + i); };
    const auto hidden = [c](int i) { return static_cast<V>(-(c + i)); };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        AppendFace(at(i), at(j), at(n + 1), 0);
        AppendFace(hidden(j), at(i), hidden(n), 0);
    }
}

// m slices: m - 1 rings of 2m points between the poles, ring 1 next to the north pole.
void BuildSphere(V c, int m) {
    const int points = 2 * m;
    const double psi = TwoPi / points;
    AddSelectedVertex(0, 0, -1);
    AddSelectedVertex(0, 0, 1);
    for (int k = 1; k <= m - 1; ++k) {
        const double z = std::cos(k * psi), r = std::sin(k * psi);
        for (int j = 0; j < points; ++j)
            AddSelectedVertex(r * std::cos(j * psi), r * std::sin(j * psi), z);
    }
    const auto ring = [c, points](int k, int j) {
        return static_cast<V>(c + 2 + (k - 1) * points + j);
    };
    const V south = c, north = static_cast<V>(c + 1);
    for (int j = 0; j < points; ++j) AppendFace(north, ring(1, j), ring(1, (j + 1) % points), 0);
    for (int k = 1; k <= m - 2; ++k) {
        for (int j = 0; j < points; ++j) {
            const int next = (j + 1) % points;
            AppendFace(ring(k, j), ring(k + 1, j), ring(k + 1, next), ring(k, next));
        }
    }
    for (int j = 0; j < points; ++j)
        AppendFace(ring(m - 1, j), south, ring(m - 1, (j + 1) % points), 0);
}

// Puts the cursor back however the construction ends.
struct Hourglass {
    HCURSOR previous = ShowHourglass();
    ~Hourglass() { RestoreCursor(previous); }
    Hourglass() = default;
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace

bool CreateStockObject(int kind, int n) {
    StockObjectSize size;
    if (kind != StockCube && kind != StockVertex && n < ParameterMinimum(kind))
        n = ParameterMinimum(kind);
    if (!StockObjectSizeOf(kind, n, size)) return false;

    // Refused before anything changes: running into the limits half-way would end the program
    // and lose the model for the sake of a number typed too large.
    if (!RoomForConstruction(size.vertices, size.faces)) return false;

    {
        Hourglass hourglass;
        if (nVertexSlots < 1) nVertexSlots = 1;
        const V c = nVertexSlots;
        DeselectAll(GetMainWindow());
        switch (kind) {
            case StockCube: BuildCube(c); break;
            case StockPrism: BuildPrism(c, n); break;
            case StockPyramid: BuildPyramid(c, n); break;
            case StockSphere: BuildSphere(c, n); break;
            case StockVertex: AddSelectedVertex(NewVertex.x, NewVertex.y, NewVertex.z); break;
            default: break;
        }
    }
    viewState.ScreenCoordsStale = 1;
    return true;
}
