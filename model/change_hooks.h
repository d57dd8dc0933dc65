// What the modules above the model do when an operation below them is about to change the
// model: the modelling operations call ModelAboutToChange before they touch anything, and the
// shell, which owns the undo snapshot, takes it then. Without a hook nothing happens.
#pragma once

#include <functional>

struct ChangeHooks {
    std::function<void()> aboutToChange;
};

extern ChangeHooks changeHooks;

inline void ModelAboutToChange() {
    if (changeHooks.aboutToChange) changeHooks.aboutToChange();
}
