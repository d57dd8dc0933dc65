// The drawing dispatcher: clears the main window's picture, brings the view up to date and
// hands over to the display mode's drawing.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "view/viewing.h"

// Draws the whole picture of `owner` on `surface` for `displayMode` (ui/display_modes.h).
// `lastAction` ActionNewGridBox becomes ActionDrawnGridBox. Returns 0 when drawn (also after an
// interrupted line drawing), 1 when abandoned (the view could not be computed, or a face picture
// was stopped); may raise FatalError. Esc pressed during the drawing leaves escapePoll.escaped
// set (view/escape_poll.h): the caller returns to wire frame.
int DrawPicture(HWND owner, HDC surface, Viewpoint& vp, std::int16_t& lastAction,
                std::int16_t displayMode);
