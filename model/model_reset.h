// Puts the whole model back to how the program starts: no tables, no counts, no selection, no
// marks, no current group, the grid box undefined.
#pragma once

void ResetModel();
