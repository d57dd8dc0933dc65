#include "model/model_reset.h"

#include "model/axis_marks.h"
#include "model/groups.h"
#include "model/model_store.h"
#include "model/point_list.h"

void ResetModel() {
    // Tables grown before the first vertex was added are freed as well.
    tablesAllocated = true;
    ClearModel(0);
    // A FatalError may leave counters behind without tables (the program would end).
    nVertexSlots = 0;
    nFaces = 0;
    nGroups = 0;
    gridBox = GridBox{};
    axisMarks = AxisMarks{};
    CurrentGroup = 0;
    ClearPointList(PointList);
    PointList = ListType{};
}
