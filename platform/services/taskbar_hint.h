#pragma once

class QWindow;

namespace quorvel {

// Leaves the window out of the task list, as far as the OS lets a program ask.
void HideFromTaskList(QWindow* window);

} // namespace quorvel
