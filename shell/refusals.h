// The messages with which commands refuse to work on a model that is not there. ("No points
// selected" is the selection's own: ShowNoPointsSelected in model/point_list.h.)
#pragma once

// "Use Open or New of the File menu or use Create." (caption "No points defined").
void NoPointsDefined();
// "Use Create or File|Open or define vertices in grid box" (caption "No vertices").
void NoVertices();
