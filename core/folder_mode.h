#pragma once

#include <functional>

namespace quorvel {

// The value of the folder-mode box.
enum class FolderMode {
    PlainFile = 0,  // unchecked: append to F + N + ".txt"
    OwnFolder = 1,  // checked: append, then move the file into a new folder F + N
    FolderOnly = 2, // grayed: only make the folder F + N
};

// The click cycle of the folder-mode box: a user click only checks or clears the box, so the grayed
// state is set from inside the Click handler. Unchecked -> checked -> grayed -> unchecked.
class FolderModeCycle {
public:
    // The Click handler's step. boxValue is the box's value after the change; setBoxValue sets
    // the box, which re-enters Click nested, as the box's own change signal does.
    void Click(FolderMode boxValue, const std::function<void(FolderMode)>& setBoxValue);
    // Start-up sets the counter to 0 before the settings are read.
    void Reset() { folderModeStep_ = 0; }
    int Step() const { return folderModeStep_; }

private:
    int folderModeStep_ = 0;
};

} // namespace quorvel
