/*
 * Runs an action at once if accessibility is already active, otherwise hands it to an observer
 * that Qt calls on later changes and that lives as long as the returned guard.
 */
#include "ui/main/screen_reader_watch.h"

#include <QAccessible>

#include <utility>

namespace quorvel {
namespace {

class ScreenReaderWatch final : public QAccessible::ActivationObserver {
public:
    explicit ScreenReaderWatch(std::function<void()> turnedOn) : turnedOn_(std::move(turnedOn)) {}
    void accessibilityActiveChanged(bool active) override {
        if (active) {
            // Runs at each activation, so the action has to bear being repeated.
            turnedOn_();
        }
    }

private:
    std::function<void()> turnedOn_;
};

void EndWatch(void* watch) {
    auto* observer = static_cast<ScreenReaderWatch*>(watch);
    // Qt holds only a raw pointer, so the observer is taken off its list before the delete.
    QAccessible::removeActivationObserver(observer);
    delete observer; // NOLINT(cppcoreguidelines-owning-memory): the guard owns it
}

void NoWatch(void*) {}

} // namespace

std::unique_ptr<void, void (*)(void*)> WhenScreenReaderOn(std::function<void()> action) {
    if (QAccessible::isActive()) {
        action();
        return {nullptr, &NoWatch};
    }
    auto* watch = new ScreenReaderWatch(std::move(action));
    QAccessible::installActivationObserver(watch);
    return {watch, &EndWatch};
}

} // namespace quorvel
