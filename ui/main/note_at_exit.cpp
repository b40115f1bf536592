#include "ui/main/note_at_exit.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace quorvel {
namespace {

// The guard alive now. exit() may come from any thread; only the one that owns the window may
// read the note.
std::atomic<NoteAtExit*> g_guard{nullptr};

void StoreAtExit() {
    if (NoteAtExit* guard = g_guard.load()) {
        guard->StoreOnItsThread();
    }
}

} // namespace

NoteAtExit::NoteAtExit(std::function<void()> store)
    : store_(std::move(store)), thread_(std::this_thread::get_id()) {
    // Registered once, after the toolkit is up: handlers run in reverse order, so this one runs
    // before the toolkit's statics made earlier are destroyed.
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(&StoreAtExit); });
    g_guard.store(this);
}

NoteAtExit::~NoteAtExit() {
    NoteAtExit* self = this;
    g_guard.compare_exchange_strong(self, nullptr);
}

void NoteAtExit::StoreOnItsThread() {
    if (stored_ || std::this_thread::get_id() != thread_) {
        return;
    }
    stored_ = true;
    store_();
}

} // namespace quorvel
