// A CLIPBOARD owner for the reader's tests and benchmarks, one behaviour per --mode:
//   text      answers UTF8_STRING and STRING with the bytes of --bytes-file (INCR above 64 KB)
//   slow      as text, each answer after --delay-ms
//   silent    holds the selection and never answers
//   notext    offers only image/png
//   incr      as text, always by INCR
//   die-incr  starts an INCR transfer and exits after --chunks-before-death chunks
//   latin1    offers only STRING; --bytes-file holds Latin-1 bytes
// Prints "ready" on stdout once it owns the selection; exits when it loses it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

constexpr std::size_t ChunkBytes = 64 * 1024;

struct Options {
    std::string mode = "text";
    std::string bytes;
    int delayMs = 0;
    int chunksBeforeDeath = 2;
};

struct Transfer {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    xcb_atom_t type = XCB_NONE;
    std::size_t offset = 0;
    int chunksSent = 0;
};

std::string ValueOf(std::string_view argument, std::string_view key) {
    return argument.starts_with(key) ? std::string(argument.substr(key.size())) : std::string();
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--mode=")) {
            options.mode = ValueOf(argument, "--mode=");
        } else if (argument.starts_with("--bytes-file=")) {
            std::ifstream in(ValueOf(argument, "--bytes-file="), std::ios::binary);
            options.bytes.assign(std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>());
        } else if (argument.starts_with("--delay-ms=")) {
            options.delayMs = std::stoi(ValueOf(argument, "--delay-ms="));
        } else if (argument.starts_with("--chunks-before-death=")) {
            options.chunksBeforeDeath = std::stoi(ValueOf(argument, "--chunks-before-death="));
        }
    }
    return options;
}

class Owner {
public:
    explicit Owner(Options options) : options_(std::move(options)) {}
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() {
        if (connection_ != nullptr) {
            xcb_disconnect(connection_);
        }
    }

    int Run() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            std::fprintf(stderr, "clipboard_owner: no X server\n");
            return 2;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, 0, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = Intern("CLIPBOARD");
        utf8_ = Intern("UTF8_STRING");
        targets_ = Intern("TARGETS");
        incr_ = Intern("INCR");
        png_ = Intern("image/png");
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        if (!OwnsClipboard()) {
            std::fprintf(stderr, "clipboard_owner: could not take the clipboard\n");
            return 3;
        }
        std::printf("ready\n");
        std::fflush(stdout);

        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event,
                                                                                   &std::free);
            switch (event->response_type & 0x7F) {
            case XCB_SELECTION_REQUEST:
                OnRequest(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                break;
            case XCB_PROPERTY_NOTIFY:
                OnPropertyNotify(*reinterpret_cast<xcb_property_notify_event_t*>(event));
                break;
            case XCB_SELECTION_CLEAR:
                return 0;
            default:
                break;
            }
            xcb_flush(connection_);
        }
        return 0;
    }

private:
    xcb_atom_t Intern(std::string_view name) {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data());
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, nullptr);
        const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    bool OwnsClipboard() {
        const auto cookie = xcb_get_selection_owner(connection_, clipboard_);
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection_, cookie, nullptr);
        const bool owns = reply != nullptr && reply->owner == window_;
        std::free(reply);
        return owns;
    }

    std::vector<xcb_atom_t> Offered() const {
        if (options_.mode == "notext") {
            return {targets_, png_};
        }
        if (options_.mode == "latin1") {
            return {targets_, XCB_ATOM_STRING};
        }
        return {targets_, utf8_, XCB_ATOM_STRING};
    }

    void Notify(const xcb_selection_request_event_t& request, xcb_atom_t property) {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = property;
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
    }

    void OnRequest(const xcb_selection_request_event_t& request) {
        if (options_.mode == "silent") {
            return;
        }
        if (options_.mode == "slow") {
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayMs));
        }
        const xcb_atom_t property =
            request.property != XCB_NONE ? request.property : request.target;
        const std::vector<xcb_atom_t> offered = Offered();
        if (request.target == targets_) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered.size()),
                                offered.data());
            Notify(request, property);
            return;
        }
        bool known = false;
        for (const xcb_atom_t target : offered) {
            known = known || (target == request.target && target != targets_);
        }
        if (!known) {
            Notify(request, XCB_NONE);
            return;
        }
        const bool incremental = options_.mode == "incr" || options_.mode == "die-incr" ||
                                 options_.bytes.size() > ChunkBytes;
        if (!incremental) {
            xcb_change_property(
                connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, request.target, 8,
                static_cast<std::uint32_t>(options_.bytes.size()), options_.bytes.data());
            Notify(request, property);
            return;
        }
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &mask);
        const auto size = static_cast<std::uint32_t>(options_.bytes.size());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_,
                            32, 1, &size);
        transfers_.push_back({request.requestor, property, request.target, 0, 0});
        Notify(request, property);
    }

    // The requestor deleting the property asks for the next chunk.
    void OnPropertyNotify(const xcb_property_notify_event_t& event) {
        if (event.state != XCB_PROPERTY_DELETE) {
            return;
        }
        for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
            if (it->requestor != event.window || it->property != event.atom) {
                continue;
            }
            if (options_.mode == "die-incr" && it->chunksSent == options_.chunksBeforeDeath) {
                xcb_flush(connection_);
                std::_Exit(0);
            }
            const std::size_t count = std::min(ChunkBytes, options_.bytes.size() - it->offset);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, it->requestor, it->property,
                                it->type, 8, static_cast<std::uint32_t>(count),
                                options_.bytes.data() + it->offset);
            it->offset += count;
            ++it->chunksSent;
            if (count == 0) {
                transfers_.erase(it);
            }
            return;
        }
    }

    Options options_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t utf8_ = XCB_NONE;
    xcb_atom_t targets_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;
    xcb_atom_t png_ = XCB_NONE;
    std::vector<Transfer> transfers_;
};

} // namespace

int main(int argc, char** argv) {
    Owner owner(Parse(argc, argv));
    return owner.Run();
}
