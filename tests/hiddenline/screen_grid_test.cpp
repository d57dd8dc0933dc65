#include "hiddenline/screen_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "model/model_store.h"
#include "model/test_limits.h"
#include "platform/headless/headless_host.h"
#include "tests/support/model.h"
#include "view/screen_turn.h"

namespace {

// The grid under test.
ScreenGrid screenGrid;

class ScreenGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModelForTest();
        unexpectedSituationReported = false;
    }
    void TearDown() override {
        testLimits.gridCell = 0;
        FreeGridCells(screenGrid);
        ResetModelForTest();
    }
    // A vertex whose screen point is (x, y); returns its number.
    static std::int16_t At(int x, int y) {
        AddVertex(0, 0, 0, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 100);
        return static_cast<std::int16_t>(nVertexSlots - 1);
    }
    static std::vector<std::int32_t> Cell(int c, int r) {
        const auto& cell = screenGrid.cell(c, r);
        return std::vector<std::int32_t>(cell.begin() + 2, cell.begin() + cell[1]);
    }
    // A grid 100 units wide and high: screen x and y both from -50 to 49.
    static void HundredSquare() {
        At(-50, -50);
        At(49, 49);
        CreateGridCells(screenGrid, 10, 1024);
        SetGridRectangle(screenGrid);
    }
    HeadlessHost host;
};

TEST_F(ScreenGridTest, TheRectangleCoversExactlyTheVerticesInUse) {
    At(-50, 7);
    At(49, -20);
    At(3000, 3000);
    MarkNotInUse({3});
    SetGridRectangle(screenGrid);
    EXPECT_EQ(screenGrid.gridXMin, -50);
    EXPECT_EQ(screenGrid.gridYMin, -20);
    EXPECT_EQ(screenGrid.gridWidth, 100);
    EXPECT_EQ(screenGrid.gridHeight, 28);
}

TEST_F(ScreenGridTest, ColumnsAndRowsMapTheRectangleOntoTenStrips) {
    HundredSquare();
    struct Case {
        int coordinate, index;
    };
    for (const Case& c : {Case{-50, 0}, Case{-41, 0}, Case{-40, 1}, Case{0, 5}, Case{49, 9}}) {
        EXPECT_EQ(GridColumn(screenGrid, c.coordinate), c.index) << c.coordinate;
        EXPECT_EQ(GridRow(screenGrid, c.coordinate), c.index) << c.coordinate;
    }
    EXPECT_EQ(GridColumnStart(screenGrid, 1), -40);
    EXPECT_EQ(GridRowStart(screenGrid, 9), 40);
    EXPECT_EQ(GridColumnStart(screenGrid, 0), -50);
}

TEST_F(ScreenGridTest, ScreenTurnHasADeadBandOf250) {
    const auto a = At(0, 0), b = At(250, 0), c = At(0, 1), d = At(251, 0);
    EXPECT_EQ(ScreenTurn(a, b, c), 0);   // d = 250
    EXPECT_EQ(ScreenTurn(a, d, c), 1);   // d = 251
    EXPECT_EQ(ScreenTurn(a, c, d), -1);  // d = -251
    EXPECT_EQ(ScreenTurn(a, c, b), 0);   // d = -250
}

TEST_F(ScreenGridTest, ATriangleInsideOneCellIsEnteredThereOnly) {
    HundredSquare();
    const auto a = At(-8, 2), b = At(-2, 2), c = At(-5, 8);  // column 4, row 5
    std::vector<TriangleRecord> table(1);
    table[0].V1 = a, table[0].V2 = b, table[0].V3 = c;
    ASSERT_EQ(FillScreenGrid(screenGrid, table.data(), 1), 0);
    for (int col = 0; col < 10; ++col)
        for (int row = 0; row < 10; ++row)
            EXPECT_EQ(Cell(col, row).size(), (col == 4 && row == 5) ? 1u : 0u) << col << "," << row;
    EXPECT_TRUE(host.messageBoxes.empty());
}

// Every point inside a triangle lies in a cell that lists the triangle, and the triangle
// numbers of a cell come in order of entry.
TEST_F(ScreenGridTest, EveryCellATriangleCoversListsIt) {
    HundredSquare();
    struct Tri {
        int x1, y1, x2, y2, x3, y3;
    };
    const std::vector<Tri> tris = {
        {-50, -50, 49, -45, -10, 49},  // large, all columns
        {-45, 30, 40, 10, 45, 20},     // long and thin
        {0, -50, 10, -50, 5, 49},      // tall and narrow, an edge on the rectangle's border
        {-30, 0, -20, -40, 45, 45},
        {20, 20, 25, 20, 20, 25},
    };
    std::vector<TriangleRecord> table;
    for (const Tri& t : tris) {
        TriangleRecord r;
        r.V1 = At(t.x1, t.y1), r.V2 = At(t.x2, t.y2), r.V3 = At(t.x3, t.y3);
        ASSERT_GE(ScreenTurn(r.V1, r.V2, r.V3), 0);  // counter-clockwise (or too small to tell)
        table.push_back(r);
    }
    ASSERT_EQ(FillScreenGrid(screenGrid, table.data(), static_cast<int>(table.size())), 0);
    for (std::size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        for (int s = 1; s < 40; ++s)
            for (int u = 1; u < 40 - s; ++u) {
                // Barycentric sample strictly inside.
                const double w1 = s / 40.0, w2 = u / 40.0, w3 = 1 - w1 - w2;
                const int x = static_cast<int>(w1 * t.x1 + w2 * t.x2 + w3 * t.x3);
                const int y = static_cast<int>(w1 * t.y1 + w2 * t.y2 + w3 * t.y3);
                const auto cell = Cell(GridColumn(screenGrid, x), GridRow(screenGrid, y));
                EXPECT_NE(std::find(cell.begin(), cell.end(), static_cast<std::int32_t>(i)),
                          cell.end())
                    << "triangle " << i << " point " << x << "," << y;
            }
    }
    for (int col = 0; col < 10; ++col)
        for (int row = 0; row < 10; ++row) {
            const auto cell = Cell(col, row);
            EXPECT_TRUE(std::is_sorted(cell.begin(), cell.end()));
            EXPECT_EQ(std::adjacent_find(cell.begin(), cell.end()), cell.end());
        }
    // The small triangle stays within its own cell.
    EXPECT_EQ(std::count_if(screenGrid.cells.begin(), screenGrid.cells.end(),
                            [](const std::vector<std::int32_t>& c) {
                                return std::find(c.begin() + 2, c.begin() + c[1], 4) !=
                                       c.begin() + c[1];
                            }),
              1);
    EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(ScreenGridTest, AFullCellGrowsBy1024WordsPast32767UpToItsLimit) {
    HundredSquare();
    TriangleRecord r;
    r.V1 = At(-8, 2), r.V2 = At(-2, 2), r.V3 = At(-5, 8);
    std::vector<TriangleRecord> table(1023, r);
    ASSERT_EQ(FillScreenGrid(screenGrid, table.data(), 1022), 0);
    EXPECT_EQ(screenGrid.cell(4, 5)[0], 1024);
    EXPECT_EQ(screenGrid.cell(4, 5)[1], 1024);
    FreeGridCells(screenGrid);
    CreateGridCells(screenGrid, 10, 1024);
    ASSERT_EQ(FillScreenGrid(screenGrid, table.data(), 1023), 0);
    EXPECT_EQ(screenGrid.cell(4, 5)[0], 2048);
    EXPECT_EQ(Cell(4, 5).back(), 1022);

    // Triangle numbers and cell sizes go beyond 16 bits: 40000 numbers need 40960 words, and
    // the last ones are stored whole.
    table.assign(40000, r);
    FreeGridCells(screenGrid);
    CreateGridCells(screenGrid, 10, 1024);
    ASSERT_EQ(FillScreenGrid(screenGrid, table.data(), 40000), 0);
    EXPECT_EQ(screenGrid.cell(4, 5)[0], 40960);
    EXPECT_EQ(screenGrid.cell(4, 5)[1], 40002);
    const std::vector<std::int32_t> big = Cell(4, 5);
    ASSERT_EQ(big.size(), 40000u);
    EXPECT_EQ(big[32767], 32767);
    EXPECT_EQ(big[32768], 32768);
    EXPECT_EQ(big.back(), 39999);

    // At the limit: 31744 words hold 31742 numbers; the next one would need 32768 words.
    testLimits.gridCell = 32767;
    FreeGridCells(screenGrid);
    CreateGridCells(screenGrid, 10, 1024);
    ASSERT_EQ(FillScreenGrid(screenGrid, table.data(), 31742), 0);
    EXPECT_EQ(screenGrid.cell(4, 5)[0], 31744);
    FreeGridCells(screenGrid);
    CreateGridCells(screenGrid, 10, 1024);
    try {
        FillScreenGrid(screenGrid, table.data(), 31743);
        ADD_FAILURE() << "no FatalError";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Text(), "Screen-list limit exceeded");
    }
    testLimits.gridCell = 0;
}

TEST_F(ScreenGridTest, AClampIsReportedOnlyOnceInARun) {
    HundredSquare();
    // A corner beyond the rectangle, as a rounding slip would put it.
    TriangleRecord r;
    r.V1 = At(-8, 2), r.V2 = At(60, 2), r.V3 = At(-5, 8);
    SetGridRectangle(screenGrid);
    screenGrid.gridWidth = 100;  // the rectangle of the other vertices
    ASSERT_EQ(FillScreenGrid(screenGrid, &r, 1), 0);
    ASSERT_EQ(host.messageBoxes.size(), 1u);
    EXPECT_EQ(host.messageBoxes[0].text, "Unexpected situation");
    EXPECT_EQ(host.messageBoxes[0].caption, "");
    EXPECT_EQ(host.messageBoxes[0].style, MB_OK);
    // Clamped into the last column, not lost.
    EXPECT_EQ(Cell(9, 5).size(), 1u);
    ASSERT_EQ(FillScreenGrid(screenGrid, &r, 1), 0);
    EXPECT_EQ(host.messageBoxes.size(), 1u);
}

}  // namespace
