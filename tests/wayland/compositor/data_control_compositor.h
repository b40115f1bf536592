#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// How the selection's owner answers a receive request.
struct Answer {
    enum class Kind {
        Whole,            // every byte, then the descriptor is closed
        Never,            // the descriptor is kept open and never written
        Endless,          // bytes without end, until the reader closes its end
        HalfThenGone,     // half of the bytes, then the descriptor closes and the selection clears
        HalfThenReplaced, // half of the bytes, then the descriptor closes and another text is
                          // the selection
    };
    Kind kind = Kind::Whole;
    // Between two chunks of `chunkBytes`; zero writes as fast as the reader takes them.
    std::chrono::milliseconds pause{0};
    std::size_t chunkBytes = std::size_t{1} << 16;
};

// A selection held by a client the compositor plays itself.
struct Selection {
    std::vector<std::string> mimes;
    std::string bytes;
    Answer answer;
};

// Which data-control managers are offered, in the order the registry lists them.
enum class Managers { Ext, ExtThenWlr, WlrThenExt };

enum class Protocol { Wlr, Ext };

// A Wayland compositor of the tests' own, on a thread of its own: a seat, one or both
// data-control managers, a selection (and a primary selection) the test sets. It listens on a
// socket in $XDG_RUNTIME_DIR, which the test points at a folder of its own first.
class DataControlCompositor final {
public:
    DataControlCompositor(Managers managers, std::optional<Selection> selection,
                          std::optional<Selection> primary = std::nullopt);
    DataControlCompositor(const DataControlCompositor&) = delete;
    DataControlCompositor& operator=(const DataControlCompositor&) = delete;
    ~DataControlCompositor();

    // The name to put into WAYLAND_DISPLAY.
    const std::string& SocketName() const { return socketName_; }

    // Replaces the selection, telling every device, as a new owner's copy would.
    void SetSelection(std::optional<Selection> selection);

    // Makes `selection` the selection as the next data device is destroyed, just before the
    // compositor reads that request: the offer reaches a device its client has already let go,
    // as when a copy elsewhere crosses the end of a read.
    void SetSelectionAsTheNextDeviceGoes(Selection selection);

    // What the clients did so far.
    int DevicesMade(Protocol protocol) const;
    int ManagersBound(Protocol protocol) const;
    std::vector<std::string> MimesReceived() const;

    class Loop; // the thread's side: every Wayland call is made there

private:
    std::string socketName_;
    std::unique_ptr<Loop> loop_;
};

} // namespace quorvel::test
