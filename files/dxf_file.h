// DXF export: the object as an AutoCAD drawing exchange file holding one ENTITIES section, all
// on layer 0, in world coordinates. Faces of three or four vertices become one 3DFACE each (a
// triangle repeats its third corner); a line segment becomes a 3DLINE; a larger face is split
// into triangles (3DFACEs whose four edges are flagged invisible) and its visible edges are
// written as 3DLINEs, so the outline of the face and its holes stays visible in a CAD program.
// Numbers are "%6.3f", group codes right-aligned in three columns, lines end in CR LF.
//
// Large faces are triangulated with the vertices' screen positions of the last drawing
// (VertexInfo screenX/screenY), as the pictures do.
#pragma once

#include <string>

// The whole file as it would be written. Raises FatalError "Out of memory" when a face is too
// long to triangulate.
std::string DxfText();

// Asks before overwriting an existing file (ConfirmOverwrite), then writes DxfText() to `name`
// exactly as given. A file that cannot be opened or written is reported in a message box ("Cannot
// open DXF file NAME" / "Cannot write DXF file NAME") and no file is left behind. Returns
// whether the file was written. The model, the view and the display mode are not changed.
bool WriteDxfFile(const std::string& name);
