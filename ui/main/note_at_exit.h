#pragma once

#include <functional>
#include <thread>

namespace quorvel {

// Stores the note when the process ends through exit() on the thread that made the guard. The
// toolkit's display connection ends the process so when the X server goes away (a crash, a
// dropped `ssh -X`): no event handler runs after it, and the note typed in the last moments,
// still waiting for its delayed store, would be lost. One guard at a time; while none is alive,
// an exit stores nothing.
class NoteAtExit final {
public:
    explicit NoteAtExit(std::function<void()> store);
    ~NoteAtExit();
    NoteAtExit(const NoteAtExit&) = delete;
    NoteAtExit& operator=(const NoteAtExit&) = delete;

    // What the exit runs: the store, once, on the guard's own thread only.
    void StoreOnItsThread();

private:
    std::function<void()> store_;
    std::thread::id thread_;
    bool stored_ = false;
};

} // namespace quorvel
