// The program on the headless host with a data file open (the mouse tests' fixture), and the
// helpers the group, unify, hole and orientation tests share.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "model/groups.h"
#include "tests/mouse/mouse_fixture.h"

namespace groups_test {

class GroupsTest : public mouse_test::MouseTest {
protected:
    void SetUp() override {
        CurrentGroup = 0;
        MouseTest::SetUp();
    }
    void TearDown() override {
        MouseTest::TearDown();
        CurrentGroup = 0;
    }

    // Opens a data file in place of the present model (without the question whether to keep
    // changes, which only an edited model raises); the messages of reading are dropped.
    void Load(const std::string& text) {
        ClearModel(0);
        nVertexSlots = 0;
        nFaces = 0;
        nGroups = 0;
        Open(text);
        host->messageBoxes.clear();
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
    void SelectOnly(std::initializer_list<int> vertices) {
        DeselectAll(nullptr);
        for (int v : vertices) AddToPointList(PointList, static_cast<std::int16_t>(v));
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : host->messageBoxes) out.push_back(m.text);
        return out;
    }
};

// A data file of `n` vertices with no faces, vertex v at (v, 0, 0).
inline std::string Points(int n) {
    std::string text;
    for (int v = 1; v <= n; ++v)
        text += std::to_string(v) + " " + std::to_string(v) + " 0 0\n";
    return text + "Faces:\n";
}

}  // namespace groups_test
