#include "platform/wayland/data_control_session.h"

#include "platform/qt/log_category.h"
#include "platform/qt/selection_choice.h"
#include "platform/wayland/data_control_protocol.h"
#include "platform/wayland/text_mime.h"
#include "platform/wayland/wayland_dispatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace quorvel {

using Clock = std::chrono::steady_clock;

struct DataControlSession::Globals {
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    WlrDataControl::Manager* wlr = nullptr;
    ExtDataControl::Manager* ext = nullptr;
    bool primary = false; // the primary selection is read instead of the clipboard

    Globals() = default;
    Globals(const Globals&) = delete;
    Globals& operator=(const Globals&) = delete;
    ~Globals() {
        if (wlr != nullptr) {
            WlrDataControl::Destroy(wlr);
        }
        if (ext != nullptr) {
            ExtDataControl::Destroy(ext);
        }
        if (seat != nullptr) {
            wl_seat_destroy(seat);
        }
        if (registry != nullptr) {
            wl_registry_destroy(registry);
        }
    }
};

namespace {

// Logs the reason and gives the answer for a failed read, which callers tell apart from the
// default ClipboardText of a clipboard without text.
ClipboardText Unreadable(const char* why) {
    qCWarning(clipboardLog) << "The clipboard's text could not be read:" << why;
    return ClipboardText{false, {}};
}

// Keeps the first manager of its protocol and leaves later ones alone, so no bound proxy is
// overwritten and lost. The version is the lower of what the compositor offers and what the
// protocol struct handles.
template <class Protocol>
void BindManager(DataControlSession::Globals& globals, typename Protocol::Manager*& manager,
                 std::uint32_t name, std::string_view interface, std::uint32_t version) {
    if (manager == nullptr && interface == Protocol::ManagerName) {
        manager = static_cast<typename Protocol::Manager*>(
            wl_registry_bind(globals.registry, name, Protocol::ManagerInterface(),
                             std::min(version, Protocol::HighestVersion)));
    }
}

void OnGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto& globals = *static_cast<DataControlSession::Globals*>(data);
    const std::string_view offered(interface);
    if (globals.seat == nullptr && offered == wl_seat_interface.name) {
        // The first seat is the one the user types on; version 1 is all a device needs.
        globals.seat =
            static_cast<wl_seat*>(wl_registry_bind(globals.registry, name, &wl_seat_interface, 1));
    }
    BindManager<WlrDataControl>(globals, globals.wlr, name, offered, version);
    BindManager<ExtDataControl>(globals, globals.ext, name, offered, version);
}

// The client library calls through every listener entry, so a removal needs a function even though
// nothing is done about it.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

// Closes its descriptor once: Close resets `fd` to -1, so an early call leaves nothing for the
// destructor to do.
struct OwnedFd {
    int fd = -1;
    OwnedFd() = default;
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    ~OwnedFd() { Close(); }
    void Close() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
};

// Silent covers both time limits: no bytes for too long, and the end of the whole read. Stopped is
// no failure and is passed on without a text.
enum class Transfer { Done, Silent, TooLarge, Broken, Stopped };

// Takes the owner's bytes until it closes its end.
Transfer TakeBytes(int fd, std::string& bytes, std::chrono::milliseconds silenceLimit,
                   Clock::time_point ends, const WakeEvent& wake, const std::stop_token& stop) {
    std::vector<char> chunk(std::size_t{1} << 16);
    Clock::time_point slowFrom = Clock::now() + silenceLimit;
    bool slowNoted = false;
    while (true) {
        if (stop.stop_requested()) {
            return Transfer::Stopped;
        }
        const Clock::time_point now = Clock::now();
        if (now >= ends) {
            return Transfer::Silent;
        }
        if (!slowNoted && now >= slowFrom) {
            // A busy or swapping owner is slow, not dead: a dead one closes its end.
            slowNoted = true;
            qCInfo(clipboardLog) << "The clipboard's owner is slow to answer; waiting for it";
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            (slowNoted ? ends : std::min(slowFrom, ends)) - now);
        pollfd watched[2] = {{fd, POLLIN, 0}, {wake.Descriptor(), POLLIN, 0}};
        const int ready =
            ::poll(watched, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Transfer::Broken;
        }
        if (watched[1].revents != 0) {
            wake.Clear();
        }
        if (watched[0].revents == 0) {
            continue;
        }
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return Transfer::Broken;
        }
        if (got == 0) {
            return Transfer::Done;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > MaxClipboardTextBytes) {
            bytes = std::string();
            return Transfer::TooLarge;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        slowFrom = Clock::now() + silenceLimit;
    }
}

// One read's device and the offers the compositor introduced on it; all destroyed with it.
template <class Protocol> struct SelectionWatch {
    using Offer = typename Protocol::Offer;
    typename Protocol::Device* device = nullptr;
    std::map<Offer*, TextMimeChoice> offers;
    Offer* selection = nullptr;
    bool selectionKnown = false;
    int selectionChanges = 0;
    bool finished = false;
    const bool primary;

    SelectionWatch(typename Protocol::Manager* manager, wl_seat* seat, bool readPrimary)
        : device(Protocol::GetDevice(manager, seat)), primary(readPrimary) {
        Protocol::Listen(device, &DeviceListener, this);
    }
    SelectionWatch(const SelectionWatch&) = delete;
    SelectionWatch& operator=(const SelectionWatch&) = delete;
    ~SelectionWatch() {
        for (const auto& [offer, choice] : offers) {
            Protocol::Destroy(offer);
        }
        Protocol::Destroy(device);
    }

    // Spares the current selection, which is still needed, and ignores null and offers already
    // gone: only a successful erase leads to Destroy, so no proxy is destroyed twice.
    void Forget(Offer* offer) {
        if (offer != nullptr && offer != selection && offers.erase(offer) > 0) {
            Protocol::Destroy(offer);
        }
    }

    static void OnMimeType(void* data, Offer* offer, const char* mime) {
        static_cast<SelectionWatch*>(data)->offers[offer].Consider(mime);
    }
    static constexpr typename Protocol::OfferListener OfferListener{OnMimeType};

    static void OnDataOffer(void* data, typename Protocol::Device*, Offer* offer) {
        auto& self = *static_cast<SelectionWatch*>(data);
        self.offers[offer];
        Protocol::Listen(offer, &OfferListener, data);
    }
    void Name(Offer* offer, bool ofPrimary) {
        if (ofPrimary != primary) {
            // Only the selection this run reads is kept; the other one's offers go at once.
            Forget(offer);
            return;
        }
        Offer* previous = selection;
        selection = offer;
        selectionKnown = true;
        ++selectionChanges;
        Forget(previous);
    }
    static void OnSelection(void* data, typename Protocol::Device*, Offer* offer) {
        static_cast<SelectionWatch*>(data)->Name(offer, false);
    }
    static void OnFinished(void* data, typename Protocol::Device*) {
        static_cast<SelectionWatch*>(data)->finished = true;
    }
    static void OnPrimary(void* data, typename Protocol::Device*, Offer* offer) {
        static_cast<SelectionWatch*>(data)->Name(offer, true);
    }
    static constexpr typename Protocol::DeviceListener DeviceListener{OnDataOffer, OnSelection,
                                                                      OnFinished, OnPrimary};
};

template <class Protocol>
std::optional<ClipboardText>
ReadSelection(wl_display* display, typename Protocol::Manager* manager, wl_seat* seat, bool primary,
              std::chrono::milliseconds silenceLimit, Clock::time_point ends, const WakeEvent& wake,
              const std::stop_token& stop) {
    SelectionWatch<Protocol> watch(manager, seat, primary);
    // The compositor names the selection in answer to the device's making; KWin names none
    // while nobody holds the clipboard. Waiting on would take the next copy, made after the
    // read began, for the text of now, so one round trip decides.
    const DispatchEnd named = RoundTrip(display, ends, &wake, stop);
    if (named == DispatchEnd::Stopped) {
        return std::nullopt;
    }
    if (named != DispatchEnd::Done || watch.finished) {
        return Unreadable("the compositor did not answer");
    }
    if (watch.selection == nullptr) {
        return ClipboardText{}; // nobody holds the clipboard: no text
    }
    const std::optional<std::string> mime = watch.offers[watch.selection].Best();
    if (!mime) {
        return ClipboardText{}; // the owner holds something, but no text
    }

    OwnedFd readEnd;
    OwnedFd writeEnd;
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        return Unreadable("no pipe for the transfer");
    }
    readEnd.fd = pipeEnds[0];
    writeEnd.fd = pipeEnds[1];
    const int changesBefore = watch.selectionChanges;
    Protocol::Receive(watch.selection, mime->c_str(), writeEnd.fd);
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        return Unreadable("the Wayland connection broke");
    }
    writeEnd.Close(); // the owner's copy is the only one left, so its close ends the transfer

    std::string bytes;
    switch (TakeBytes(readEnd.fd, bytes, silenceLimit, ends, wake, stop)) {
    case Transfer::Done:
        break;
    case Transfer::Silent:
        return Unreadable("its owner did not finish within the overall limit");
    case Transfer::TooLarge:
        return Unreadable("it is larger than 512 MiB");
    case Transfer::Broken:
        return Unreadable("its transfer broke");
    case Transfer::Stopped:
        return std::nullopt;
    }
    // An owner that dies closes its end like one that is done; the only sign of the death is
    // the compositor's dropping its selection. The round trips take in that news if the
    // compositor had it when the text ended. A killed process's pipe can close before its
    // connection does, so a death the compositor learns of later cannot be told from a
    // finished text.
    for (int trip = 0; trip < 2; ++trip) {
        const DispatchEnd end = RoundTrip(display, ends, &wake, stop);
        if (end == DispatchEnd::Stopped) {
            return std::nullopt;
        }
        if (end != DispatchEnd::Done) {
            return Unreadable("the compositor did not answer after the transfer");
        }
    }
    if (watch.selectionChanges != changesBefore) {
        return Unreadable("its owner went away or changed it during the transfer");
    }
    return ClipboardText{true, TextMimeToUtf8(*mime, std::move(bytes))};
}

} // namespace

DataControlSession::DataControlSession(std::unique_ptr<wl_display, DisplayCloser> display,
                                       std::unique_ptr<Globals> globals)
    : display_(std::move(display)), globals_(std::move(globals)) {}

DataControlSession::~DataControlSession() {
    globals_.reset(); // its proxies go before the display
}

std::unique_ptr<DataControlSession> DataControlSession::Connect(std::chrono::milliseconds patience,
                                                                const std::string& socket) {
    std::unique_ptr<wl_display, DisplayCloser> display(
        wl_display_connect(socket.empty() ? nullptr : socket.c_str()));
    if (!display) {
        return nullptr;
    }
    auto globals = std::make_unique<Globals>();
    globals->primary = SelectionFromEnvironment() == SelectionChoice::Primary;
    globals->registry = wl_display_get_registry(display.get());
    wl_registry_add_listener(globals->registry, &RegistryListener, globals.get());
    const DispatchEnd end = RoundTrip(display.get(), Clock::now() + patience, nullptr, {});
    if (end != DispatchEnd::Done || globals->seat == nullptr ||
        (globals->wlr == nullptr && globals->ext == nullptr)) {
        globals.reset();
        return nullptr;
    }
    return std::unique_ptr<DataControlSession>(
        new DataControlSession(std::move(display), std::move(globals)));
}

// Tells of an error the client library has already met; it does not probe the socket. Such an
// error is final for the display, so only a new connection helps.
bool DataControlSession::Connected() const {
    return wl_display_get_error(display_.get()) == 0;
}

// For polling only: the display goes on owning the descriptor.
int DataControlSession::Descriptor() const {
    return wl_display_get_fd(display_.get());
}

void DataControlSession::DiscardEvents() {
    // This fails while events are still queued; they are then dispatched below without reading.
    // Once it succeeds, it must be paired with a read or a cancel, and the poll with no timeout
    // chooses which without waiting.
    if (wl_display_prepare_read(display_.get()) == 0) {
        pollfd watched{Descriptor(), POLLIN, 0};
        if (::poll(&watched, 1, 0) > 0) {
            wl_display_read_events(display_.get());
        } else {
            wl_display_cancel_read(display_.get());
        }
    }
    wl_display_dispatch_pending(display_.get());
}

std::optional<ClipboardText> DataControlSession::Read(std::chrono::milliseconds silenceLimit,
                                                      std::chrono::milliseconds overallLimit,
                                                      const WakeEvent& wake,
                                                      const std::stop_token& stop) {
    const Clock::time_point ends = Clock::now() + overallLimit;
    // The tested protocol first where both are offered.
    std::optional<ClipboardText> text =
        globals_->wlr != nullptr
            ? ReadSelection<WlrDataControl>(display_.get(), globals_->wlr, globals_->seat,
                                            globals_->primary, silenceLimit, ends, wake, stop)
            : ReadSelection<ExtDataControl>(display_.get(), globals_->ext, globals_->seat,
                                            globals_->primary, silenceLimit, ends, wake, stop);
    // The read's device is gone: the compositor is told now, not at the next read, so that it
    // stops sending the device offers. The client library drops such an offer without taking
    // its object id, and then refuses the next offer's id as a protocol error.
    wl_display_flush(display_.get());
    return text;
}

} // namespace quorvel
