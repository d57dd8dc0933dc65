// Face editing on the model tables: finding the face a selection identifies, and flipping the
// visibility of edges between selected vertices. The Edit commands that use them (with their
// messages, undo snapshot and drawing) are in shell/commands_faces.cpp.
#pragma once

#include <cstdint>
#include <vector>

// True if |entries[i]| == v for one of the n entries.
bool FaceContainsVertex(std::int16_t v, const std::int16_t* entries, int n);

// With k selected vertices: the first face (ascending) that is not deleted, has at least k
// entries and whose first k entries all name selected vertices; nFaces when there is none.
std::int16_t FindSelectedFace();

// The face that contains every selected vertex: its index, -1 when no face does, -2 when more
// than one does (the search stops at the second).
int FindFaceWithAllSelected();

// For every live face, each edge whose two vertices are selected flips between visible and
// invisible (the sign of the entry at the edge's end).
void ToggleInvisibleEdges();

// Which vertex numbers (0..nVertexSlots-1) are selected, for lookups in constant time.
std::vector<bool> SelectedVertexSet();
