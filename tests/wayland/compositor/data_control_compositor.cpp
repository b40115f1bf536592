/*
 * Plays a Wayland compositor inside the test process, together with the client that owns its
 * selection. A thread of its own runs the display's event loop; the test's calls are queued under
 * a mutex, and an eventfd wakes the loop to run them. A client that binds a manager and asks for a
 * device is sent an offer at once; a receive request on that offer starts a transfer, which writes
 * the owner's bytes into the client's pipe as the chosen answer dictates. Counts of what clients
 * did go back to the test under the same mutex.
 */
#include "tests/wayland/compositor/data_control_compositor.h"

#include "ext-data-control-v1-server-protocol.h"
#include "wlr-data-control-unstable-v1-server-protocol.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <pthread.h>
#include <stdexcept>
#include <string_view>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <wayland-server.h>

namespace quorvel::test {
namespace {

// The two protocols' server sides under one set of names, as the reader does for its side.
template <Protocol P> struct Server;

// Thin wrappers over the generated functions, so the templates below pick a protocol at compile
// time and share one body. Both specialisations must keep the same set of names.
template <> struct Server<Protocol::Ext> {
    using ManagerRequests = struct ext_data_control_manager_v1_interface;
    using DeviceRequests = struct ext_data_control_device_v1_interface;
    using SourceRequests = struct ext_data_control_source_v1_interface;
    using OfferRequests = struct ext_data_control_offer_v1_interface;
    static constexpr int Version = 1;
    static const wl_interface* Manager() { return &ext_data_control_manager_v1_interface; }
    static const wl_interface* Device() { return &ext_data_control_device_v1_interface; }
    static const wl_interface* Source() { return &ext_data_control_source_v1_interface; }
    static const wl_interface* Offer() { return &ext_data_control_offer_v1_interface; }
    static void SendDataOffer(wl_resource* device, wl_resource* offer) {
        ext_data_control_device_v1_send_data_offer(device, offer);
    }
    static void SendMime(wl_resource* offer, const char* mime) {
        ext_data_control_offer_v1_send_offer(offer, mime);
    }
    static void SendSelection(wl_resource* device, wl_resource* offer) {
        ext_data_control_device_v1_send_selection(device, offer);
    }
    static void SendPrimary(wl_resource* device, wl_resource* offer) {
        ext_data_control_device_v1_send_primary_selection(device, offer);
    }
    static void SendFinished(wl_resource* device) {
        ext_data_control_device_v1_send_finished(device);
    }
    // The primary selection event has been in this protocol since version 1, so no version check
    // is needed.
    static bool HasPrimary(wl_resource*) { return true; }
};

template <> struct Server<Protocol::Wlr> {
    using ManagerRequests = struct zwlr_data_control_manager_v1_interface;
    using DeviceRequests = struct zwlr_data_control_device_v1_interface;
    using SourceRequests = struct zwlr_data_control_source_v1_interface;
    using OfferRequests = struct zwlr_data_control_offer_v1_interface;
    // Announced at 2 because the primary selection event came with that version; a client may
    // still bind 1.
    static constexpr int Version = 2;
    static const wl_interface* Manager() { return &zwlr_data_control_manager_v1_interface; }
    static const wl_interface* Device() { return &zwlr_data_control_device_v1_interface; }
    static const wl_interface* Source() { return &zwlr_data_control_source_v1_interface; }
    static const wl_interface* Offer() { return &zwlr_data_control_offer_v1_interface; }
    static void SendDataOffer(wl_resource* device, wl_resource* offer) {
        zwlr_data_control_device_v1_send_data_offer(device, offer);
    }
    static void SendMime(wl_resource* offer, const char* mime) {
        zwlr_data_control_offer_v1_send_offer(offer, mime);
    }
    static void SendSelection(wl_resource* device, wl_resource* offer) {
        zwlr_data_control_device_v1_send_selection(device, offer);
    }
    static void SendPrimary(wl_resource* device, wl_resource* offer) {
        zwlr_data_control_device_v1_send_primary_selection(device, offer);
    }
    static void SendFinished(wl_resource* device) {
        zwlr_data_control_device_v1_send_finished(device);
    }
    // A device takes the version its manager was bound with. A client that bound version 1 has no
    // handler for the primary selection event, so it must not be sent one.
    static bool HasPrimary(wl_resource* device) {
        return wl_resource_get_version(device) >=
               ZWLR_DATA_CONTROL_DEVICE_V1_PRIMARY_SELECTION_SINCE_VERSION;
    }
};

// Owns one descriptor; a negative value means there is none. Copying is deleted because two owners
// would close the same number twice.
struct UniqueFd {
    int fd = -1;
    explicit UniqueFd(int owned) : fd(owned) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Close(); }
    void Close() {
        if (fd >= 0) {
            ::close(fd);
            // Forgetting the number makes a second Close harmless: Finish closes early and the
            // destructor runs later, when the system may have given the same number to another
            // file.
            fd = -1;
        }
    }
};

struct SourceRemover {
    void operator()(wl_event_source* source) const { wl_event_source_remove(source); }
};
using EventSource = std::unique_ptr<wl_event_source, SourceRemover>;

struct LoggerRemover {
    void operator()(wl_protocol_logger* logger) const { wl_protocol_logger_destroy(logger); }
};

// wl_display_destroy leaves connected clients alone, so they are destroyed first. On the usual way
// out ~Loop has already done that, and the first call finds none.
struct DisplayDestroyer {
    void operator()(wl_display* display) const {
        wl_display_destroy_clients(display);
        wl_display_destroy(display);
    }
};

// Serves the destroy and release requests. Destroying the resource also runs the callback
// registered with it, which is how devices and offers leave the Loop's maps.
void DestroyResource(wl_client*, wl_resource* resource) {
    wl_resource_destroy(resource);
}

void Ignore(wl_client*, wl_resource*, wl_resource*) {}

void IgnoreMime(wl_client*, wl_resource*, const char*) {}

// The request carries the id of an object the client now believes it has. As none is made, the
// client gets a protocol error, which ends its connection, instead of going on with an id unknown
// here.
void RefuseSeatRequest(wl_client*, wl_resource* seat, std::uint32_t) {
    wl_resource_post_error(seat, WL_DISPLAY_ERROR_INVALID_METHOD, "%s",
                           "this seat has no input devices");
}

constexpr struct wl_seat_interface SeatRequests {
    .get_pointer = RefuseSeatRequest, .get_keyboard = RefuseSeatRequest,
    .get_touch = RefuseSeatRequest, .release = DestroyResource,
};

void BindSeat(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
    wl_resource* seat =
        wl_resource_create(client, &wl_seat_interface, static_cast<int>(version), id);
    if (seat == nullptr) {
        wl_client_post_no_memory(client);
        return;
    }
    wl_resource_set_implementation(seat, &SeatRequests, nullptr, nullptr);
    // Zero means no pointer, keyboard or touch. The seat is there because a client has to name one
    // when it asks for a data device; GetDevice ignores which.
    wl_seat_send_capabilities(seat, 0);
}

} // namespace

// Once the constructor has started the thread, the Wayland objects and the lists belong to that
// thread. The test's thread comes in through Call and Observed, and in the destructor after the
// join.
class DataControlCompositor::Loop {
public:
    Loop(Managers managers, std::optional<Selection> selection, std::optional<Selection> primary)
        : display_(wl_display_create()), selection_(std::move(selection)),
          primary_(std::move(primary)), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (!display_ || wake_.fd < 0) {
            throw std::runtime_error("no Wayland display for the test compositor");
        }
        // Takes the first free display name in $XDG_RUNTIME_DIR, and gives null if that variable
        // is unset or no socket can be made there. The string belongs to the display, hence the
        // copy.
        const char* socket = wl_display_add_socket_auto(display_.get());
        if (socket == nullptr) {
            throw std::runtime_error("no socket for the test compositor in $XDG_RUNTIME_DIR");
        }
        socketName = socket;
        wl_global_create(display_.get(), &wl_seat_interface, 1, nullptr, BindSeat);
        // The registry lists globals in the order they are created, so the two conditions around
        // the ext manager set that order: WlrThenExt takes the first, ExtThenWlr the second, and
        // Ext neither.
        if (managers == Managers::WlrThenExt) {
            Announce<Protocol::Wlr>();
        }
        Announce<Protocol::Ext>();
        if (managers == Managers::ExtThenWlr) {
            Announce<Protocol::Wlr>();
        }
        logger_.reset(wl_display_add_protocol_logger(display_.get(), OnMessage, this));
        wakeSource_.reset(wl_event_loop_add_fd(wl_display_get_event_loop(display_.get()), wake_.fd,
                                               WL_EVENT_READABLE, OnWake, this));
        // Started last: Run uses the display, the wake source and the lists straight away, and up
        // to here this thread could touch them without a lock.
        thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    }

    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    ~Loop() {
        // The request fires the stop callback in Run, whose wake ends a dispatch that would
        // otherwise wait without limit. After the join this thread alone uses the members.
        thread_.request_stop();
        thread_.join();
        // The clients' resources call back into the lists below as they go.
        transfers_.clear();
        // Event sources have to be removed while the display's event loop still exists.
        wakeSource_.reset();
        logger_.reset();
        // Done here and not left to the display's deleter: display_ is declared first and so
        // destroyed last, when devices_ and offers_, which the resources' callbacks erase from,
        // are already gone.
        wl_display_destroy_clients(display_.get());
    }

    // Runs `command` on the loop's thread and returns once it ran.
    void Call(std::function<void(Loop&)> command) {
        // Holding `command` by reference works because Call does not return before the task ran.
        // Must not be called from the loop's own thread, which would then wait for itself.
        std::packaged_task<void()> task([this, &command] { command(*this); });
        std::future<void> ran = task.get_future();
        {
            const std::lock_guard lock(mutex_);
            commands_.push_back(std::move(task));
        }
        // The lock is released by now; OnWake needs it to take the command, so waiting with it
        // held would never end.
        Wake();
        ran.get();
    }

    // Runs on the loop's thread. An empty value clears the selection, and each device is then told
    // so with a null offer.
    void ChangeSelection(std::optional<Selection> selection) {
        selection_ = std::move(selection);
        // Raised before the new offers are made, so that they carry the new number and older ones
        // become void. An offer made at generation 0 no longer matches once this is 1, and Receive
        // closes its descriptor unwritten.
        ++generation_;
        for (const auto& [device, protocol] : devices_) {
            if (protocol == Protocol::Ext) {
                // The false leaves the primary selection out: it is set once in the constructor
                // and sent when a device is made.
                SendSelectionTo<Protocol::Ext>(device, false);
            } else {
                SendSelectionTo<Protocol::Wlr>(device, false);
            }
        }
    }

    // Only arms the change; OnMessage carries it out. Arming again before a device goes replaces
    // the earlier selection.
    void ChangeSelectionAsTheNextDeviceGoes(Selection selection) {
        selectionAsADeviceGoes_ = std::move(selection);
    }

    // Both arrays are indexed by Index: 0 for wlr, 1 for ext. The counts only grow, and `mimes`
    // keeps the order of arrival, including requests on outdated offers.
    struct Seen {
        std::array<int, 2> bound{};
        std::array<int, 2> devices{};
        std::vector<std::string> mimes;
    };

    Seen Observed() const {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

    std::string socketName;

private:
    // One receive request being answered. It lives on the heap because its event source keeps its
    // address while transfers_ may move its elements. Bytes and answer are copies, so a change of
    // selection does not disturb a transfer under way.
    struct Transfer {
        Loop* owner;
        UniqueFd fd;
        std::string bytes;
        Answer answer;
        std::size_t sent = 0;
        std::size_t end = 0; // SIZE_MAX: without end
        EventSource source;
        bool done = false;

        Transfer(Loop* loop, int owned, const Selection& selection)
            : owner(loop), fd(owned), bytes(selection.bytes), answer(selection.answer) {}
    };

    // Tells Receive which selection an offer stood for, and whether that one is still current.
    struct OfferOf {
        int generation;
        bool primary;
    };

    static std::size_t Index(Protocol protocol) { return protocol == Protocol::Ext ? 1 : 0; }

    // Wakes that come before the loop reads add up in the eventfd's counter and are served by one
    // OnWake, which takes the whole queue. A full counter would refuse the write, but is then
    // readable anyway.
    void Wake() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t put = ::write(wake_.fd, &one, sizeof one);
    }

    void Run(const std::stop_token& stop) {
        // A reader that closes its end turns a write into EPIPE here, not a signal that would end
        // the whole test.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        // If the stop came before this line, the callback runs right here, so the wake is not
        // lost; otherwise it runs on the thread that asks for the stop.
        const std::stop_callback wakeOnStop(stop, [this] { Wake(); });
        wl_event_loop* loop = wl_display_get_event_loop(display_.get());
        while (!stop.stop_requested()) {
            // Handlers only put events into each client's buffer. Without this flush before an
            // unlimited wait, the client could wait for an event that is still lying here.
            wl_display_flush_clients(display_.get());
            wl_event_loop_dispatch(loop, -1);
            // Finished transfers are dropped between dispatches, not in Finish, which runs inside
            // Pump and often inside the transfer's own event callback, where both still use the
            // object.
            std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->done; });
        }
    }

    // Sees each request before it is carried out.
    static void OnMessage(void* data, wl_protocol_logger_type direction,
                          const wl_protocol_logger_message* message) {
        // The logger hears of a request before its handler runs. At a device's destroy request the
        // device is therefore still in devices_, and the change sends it an offer although its
        // client has already let it go.
        auto& self = *static_cast<Loop*>(data);
        if (direction == WL_PROTOCOL_LOGGER_REQUEST && self.selectionAsADeviceGoes_ &&
            self.devices_.contains(message->resource) &&
            std::string_view(message->message->name) == "destroy") {
            std::optional<Selection> next;
            // Swapping leaves the member empty, so the change happens once. A plain move would not
            // do: an optional that was moved from still counts as holding a value.
            next.swap(self.selectionAsADeviceGoes_);
            self.ChangeSelection(std::move(next));
        }
    }

    static int OnWake(int fd, std::uint32_t, void* data) {
        std::uint64_t count = 0;
        // Reading sets the counter back to zero; left as it is, the descriptor would stay readable
        // and the loop would spin.
        [[maybe_unused]] const ssize_t got = ::read(fd, &count, sizeof count);
        auto& self = *static_cast<Loop*>(data);
        std::vector<std::packaged_task<void()>> commands;
        {
            const std::lock_guard lock(self.mutex_);
            // The queue is taken whole under the lock and run without it, so another thread can
            // queue meanwhile; its own wake brings the loop back for that.
            commands.swap(self.commands_);
        }
        for (auto& command : commands) {
            command();
        }
        return 0;
    }

    template <Protocol P> void Announce() {
        wl_global_create(display_.get(), Server<P>::Manager(), Server<P>::Version, this,
                         BindManager<P>);
    }

    template <Protocol P>
    static void BindManager(wl_client* client, void* data, std::uint32_t version,
                            std::uint32_t id) {
        // The resource keeps a pointer to this table and not a copy, so the table has to be
        // static.
        static constexpr typename Server<P>::ManagerRequests Requests{
            .create_data_source = CreateSource<P>,
            .get_data_device = GetDevice<P>,
            .destroy = DestroyResource,
        };
        wl_resource* manager =
            wl_resource_create(client, Server<P>::Manager(), static_cast<int>(version), id);
        if (manager == nullptr) {
            wl_client_post_no_memory(client);
            return;
        }
        // The Loop travels as user data from the global to the manager, where GetDevice picks it
        // up, and on to devices and offers.
        wl_resource_set_implementation(manager, &Requests, data, nullptr);
        auto& self = *static_cast<Loop*>(data);
        const std::lock_guard lock(self.mutex_);
        ++self.seen_.bound[Index(P)];
    }

    // The tests' readers never offer anything; a source exists only to keep the protocol whole.
    template <Protocol P>
    static void CreateSource(wl_client* client, wl_resource* manager, std::uint32_t id) {
        static constexpr typename Server<P>::SourceRequests Requests{
            .offer = IgnoreMime,
            .destroy = DestroyResource,
        };
        wl_resource* source =
            wl_resource_create(client, Server<P>::Source(), wl_resource_get_version(manager), id);
        if (source == nullptr) {
            wl_client_post_no_memory(client);
            return;
        }
        wl_resource_set_implementation(source, &Requests, nullptr, nullptr);
    }

    template <Protocol P>
    static void GetDevice(wl_client* client, wl_resource* manager, std::uint32_t id, wl_resource*) {
        static constexpr typename Server<P>::DeviceRequests Requests{
            .set_selection = Ignore,
            .destroy = DestroyResource,
            .set_primary_selection = Ignore,
        };
        auto& self = *static_cast<Loop*>(wl_resource_get_user_data(manager));
        wl_resource* device =
            wl_resource_create(client, Server<P>::Device(), wl_resource_get_version(manager), id);
        if (device == nullptr) {
            wl_client_post_no_memory(client);
            return;
        }
        // The callback runs after a destroy request and also when the client disconnects, so
        // devices_ holds live resources only and ChangeSelection can send to each of them.
        wl_resource_set_implementation(device, &Requests, &self, [](wl_resource* gone) {
            auto& owner = *static_cast<Loop*>(wl_resource_get_user_data(gone));
            owner.devices_.erase(gone);
        });
        self.devices_.emplace(device, P);
        {
            const std::lock_guard lock(self.mutex_);
            ++self.seen_.devices[Index(P)];
        }
        // A new device must be told the current selection unasked, even if there is none; a client
        // that waits for this event would otherwise hang.
        self.SendSelectionTo<P>(device, true);
    }

    template <Protocol P> void SendSelectionTo(wl_resource* device, bool withPrimary) {
        if (withPrimary && primary_ && Server<P>::HasPrimary(device)) {
            Server<P>::SendPrimary(device, MakeOffer<P>(device, *primary_, true));
        }
        // A null offer says that nothing is selected. For the primary selection an absent value
        // sends nothing at all.
        Server<P>::SendSelection(device,
                                 selection_ ? MakeOffer<P>(device, *selection_, false) : nullptr);
    }

    template <Protocol P>
    wl_resource* MakeOffer(wl_resource* device, const Selection& selection, bool primary) {
        static constexpr typename Server<P>::OfferRequests Requests{
            .receive = Receive,
            .destroy = DestroyResource,
        };
        // Id 0 lets the library choose an id from the server's range, as this object is created by
        // the server and not by a request.
        wl_resource* offer = wl_resource_create(wl_resource_get_client(device), Server<P>::Offer(),
                                                wl_resource_get_version(device), 0);
        if (offer == nullptr) {
            wl_client_post_no_memory(wl_resource_get_client(device));
            return nullptr;
        }
        wl_resource_set_implementation(offer, &Requests, this, [](wl_resource* gone) {
            static_cast<Loop*>(wl_resource_get_user_data(gone))->offers_.erase(gone);
        });
        offers_.emplace(offer, OfferOf{generation_, primary});
        // The order matters: this event introduces the object that the MIME events are then sent
        // on. The caller's selection event follows last, so the client knows all types by the time
        // it learns what the offer is for.
        Server<P>::SendDataOffer(device, offer);
        for (const std::string& mime : selection.mimes) {
            Server<P>::SendMime(offer, mime.c_str());
        }
        return offer;
    }

    static void Receive(wl_client*, wl_resource* offer, const char* mime, std::int32_t fd) {
        auto& self = *static_cast<Loop*>(wl_resource_get_user_data(offer));
        {
            const std::lock_guard lock(self.mutex_);
            self.seen_.mimes.emplace_back(mime);
        }
        // The entry exists as long as the resource does, since MakeOffer adds it and the
        // resource's own callback removes it.
        const OfferOf of = self.offers_.at(offer);
        const std::optional<Selection>& held = of.primary ? self.primary_ : self.selection_;
        // Offers of the primary selection skip the generation check, because primary_ does not
        // change. For a refused request the reader sees the pipe end without a byte.
        if (!held || (!of.primary && of.generation != self.generation_)) {
            ::close(fd); // an old offer: its owner is gone
            return;
        }
        self.Start(fd, *held);
    }

    void Start(int fd, const Selection& selection) {
        // The transfer owns the descriptor from here on. It is made non-blocking because a write
        // to a full pipe would otherwise stop this thread, and with it every other client and
        // command.
        auto transfer = std::make_unique<Transfer>(this, fd, selection);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        // Stays valid after the move below: the pointer goes into the vector, the object stays
        // where it is.
        Transfer& t = *transfer;
        transfers_.push_back(std::move(transfer));
        switch (t.answer.kind) {
        case Answer::Kind::Never:
            return; // held open until the compositor ends
        case Answer::Kind::Whole:
            t.end = t.bytes.size();
            break;
        case Answer::Kind::Endless:
            t.end = SIZE_MAX;
            break;
        case Answer::Kind::HalfThenGone:
        case Answer::Kind::HalfThenReplaced:
            // Rounded down: 100000 bytes give 50000, and a single byte gives 0, which finishes
            // without a write.
            t.end = t.bytes.size() / 2;
            break;
        }
        wl_event_loop* loop = wl_display_get_event_loop(display_.get());
        if (t.answer.pause.count() > 0) {
            // The timer is created unarmed. The first Pump sends a chunk at once and arms it if
            // bytes remain.
            t.source.reset(wl_event_loop_add_timer(loop, OnTimer, &t));
            Pump(t);
        } else {
            t.source.reset(wl_event_loop_add_fd(loop, t.fd.fd, WL_EVENT_WRITABLE, OnWritable, &t));
        }
    }

    static int OnWritable(int, std::uint32_t, void* data) {
        auto& t = *static_cast<Transfer*>(data);
        t.owner->Pump(t);
        return 0;
    }

    static int OnTimer(void* data) {
        auto& t = *static_cast<Transfer*>(data);
        t.owner->Pump(t);
        return 0;
    }

    // Writes what the answer allows now: as much as the pipe takes, or one chunk per pause.
    void Pump(Transfer& t) {
        static const std::string filler(std::size_t{1} << 16, 'x');
        const bool paced = t.answer.pause.count() > 0;
        while (!t.done && t.sent < t.end) {
            // chunkBytes must be above zero, or `sent` would never grow. With 40 bytes in chunks
            // of 2, a paced transfer takes 20 rounds, the last of which goes straight on to
            // Finish.
            std::size_t size = std::min(t.answer.chunkBytes, t.end - t.sent);
            const char* data = t.bytes.data() + t.sent;
            // An endless answer ignores the selection's bytes and repeats the filler, so a chunk
            // can be no longer than that.
            if (t.end == SIZE_MAX) {
                size = std::min(size, filler.size());
                data = filler.data();
            }
            const ssize_t put = ::write(t.fd.fd, data, size);
            // EAGAIN means a full pipe and EINTR an interrupted call; both are tried again later.
            // Any other error, such as EPIPE, ends the transfer.
            if (put < 0 && errno != EAGAIN && errno != EINTR) {
                Finish(t, false); // the reader closed its end
                return;
            }
            if (put > 0) {
                t.sent += static_cast<std::size_t>(put);
            }
            if (put < 0 || paced) {
                if (paced && t.sent < t.end) {
                    // The timer fires once per arming, so each round that leaves bytes over has to
                    // set it again.
                    wl_event_source_timer_update(t.source.get(),
                                                 static_cast<int>(t.answer.pause.count()));
                }
                if (t.sent < t.end) {
                    return; // the rest at the next tick, or when the pipe has room
                }
            }
        }
        if (!t.done) {
            Finish(t, true);
        }
    }

    // The descriptor itself is closed as the transfer's event source goes, right after this
    // dispatch: the loop holds a copy of it until then.
    void Finish(Transfer& t, bool written) {
        t.fd.Close();
        t.done = true;
        // A reader that gave up has not taken the promised half, so the change of selection that
        // goes with it is left out.
        if (!written) {
            return;
        }
        if (t.answer.kind == Answer::Kind::HalfThenGone) {
            // This only queues events; Run erases the finished transfer and then flushes, so the
            // pipe's last copy here is closed before that flush.
            ChangeSelection(std::nullopt);
        } else if (t.answer.kind == Answer::Kind::HalfThenReplaced) {
            ChangeSelection(Selection{{"text/plain;charset=utf-8"}, "replacement", {}});
        }
    }

    // What the loop's thread alone touches.
    std::unique_ptr<wl_display, DisplayDestroyer> display_;
    std::optional<Selection> selection_;
    std::optional<Selection> primary_;
    int generation_ = 0;
    std::map<wl_resource*, Protocol> devices_;
    std::map<wl_resource*, OfferOf> offers_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::optional<Selection> selectionAsADeviceGoes_;
    UniqueFd wake_;
    EventSource wakeSource_;
    std::unique_ptr<wl_protocol_logger, LoggerRemover> logger_;

    // Shared with the test's thread.
    mutable std::mutex mutex_;
    std::vector<std::packaged_task<void()>> commands_;
    Seen seen_;

    std::jthread thread_; // last: stopped before everything above goes
};

} // namespace quorvel::test

namespace quorvel::test {

DataControlCompositor::DataControlCompositor(Managers managers, std::optional<Selection> selection,
                                             std::optional<Selection> primary)
    : loop_(std::make_unique<Loop>(managers, std::move(selection), std::move(primary))) {
    socketName_ = loop_->socketName;
}

// Defaulted here because destroying the unique_ptr needs the complete Loop, which the header only
// declares.
DataControlCompositor::~DataControlCompositor() = default;

// Returns once the loop has queued the new selection for each device, so a read begun afterwards
// meets it. The lambda may refer to the parameter because Call waits.
void DataControlCompositor::SetSelection(std::optional<Selection> selection) {
    loop_->Call([&selection](Loop& loop) { loop.ChangeSelection(std::move(selection)); });
}

void DataControlCompositor::SetSelectionAsTheNextDeviceGoes(Selection selection) {
    loop_->Call([&selection](Loop& loop) {
        loop.ChangeSelectionAsTheNextDeviceGoes(std::move(selection));
    });
}

// Counts devices ever made, not those still alive.
int DataControlCompositor::DevicesMade(Protocol protocol) const {
    return loop_->Observed().devices[protocol == Protocol::Ext ? 1 : 0];
}

int DataControlCompositor::ManagersBound(Protocol protocol) const {
    return loop_->Observed().bound[protocol == Protocol::Ext ? 1 : 0];
}

std::vector<std::string> DataControlCompositor::MimesReceived() const {
    return loop_->Observed().mimes;
}

} // namespace quorvel::test
