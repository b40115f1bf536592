#include "core/folder_mode.h"

namespace quorvel {

void FolderModeCycle::Click(FolderMode boxValue,
                            const std::function<void(FolderMode)>& setBoxValue) {
    switch (folderModeStep_) {
    case 0:
        folderModeStep_ = 1; // the user's click has just checked the box
        break;
    case 1:
        if (boxValue == FolderMode::PlainFile) {
            // The user's click has just cleared it: gray it instead. The nested Click finds the
            // step still at 1 and the value at 2, and only moves the step on.
            setBoxValue(FolderMode::FolderOnly);
        }
        folderModeStep_ = 2;
        break;
    default:
        folderModeStep_ = 0; // the click on the grayed box has just cleared it
        break;
    }
}

} // namespace quorvel
