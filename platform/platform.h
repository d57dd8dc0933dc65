// Tesmo's window-system layer: everything the program calls.
#pragma once

#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/drop_files.h"
#include "platform/host.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/status_bar.h"
#include "platform/types.h"
#include "platform/window.h"

#include "platform/gdi/gdi.h"
