// Turning a face's orientation around in place, used by every modelling operation that must
// keep faces facing outwards (sweeps, mirrors, revolution surfaces, holes, the orientation
// dialog).
#pragma once

// Reverses the cyclic order of face f's entries, keeping entry 2 in place:
// (e1, e2, e3, ..., en) becomes (e3, e2, e1, en, ..., e4). Invisible-edge marks stay on the
// same edges. Faces of fewer than 3 entries, deleted faces and indices outside the face table
// are left alone.
void ReverseFace(int f);
