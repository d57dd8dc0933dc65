/*
 * Holds the global hooks; with none installed, ModelAboutToChange does nothing.
 */
#include "model/change_hooks.h"

ChangeHooks changeHooks;
