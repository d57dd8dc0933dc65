// Edit | Select all and Deselect all.
#pragma once

// Every vertex in use becomes selected, in ascending order (the marks are taken off first).
void SelectAllCommand();
// The selection and the marks go.
void DeselectAllCommand();
