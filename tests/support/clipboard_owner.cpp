// A CLIPBOARD owner for the reader's tests and benchmarks, one behaviour per --mode:
//   text      answers UTF8_STRING and STRING with the bytes of --bytes-file (INCR above 64 KB)
//   slow      as text, each answer after --delay-ms
//   silent    holds the selection and never answers
//   notext    offers only image/png
//   incr      as text, always by INCR
//   die-incr  starts an INCR transfer and exits after --chunks-before-death chunks
//   latin1    offers only STRING; --bytes-file holds Latin-1 bytes
//   mime        offers only text/plain;charset=utf-8
//   mime-upper  offers only text/plain;charset=UTF-8
//   plain-mime  offers only text/plain (no charset)
//   text-target offers only TEXT, answered as Xlib's standard choice: STRING or COMPOUND_TEXT
//   compound    offers only COMPOUND_TEXT, made by Xlib from the UTF-8 of --bytes-file
//   wrong-format  lists UTF8_STRING, answers it with format 32
//   wrong-type    lists UTF8_STRING, answers it as image/png
//   refuse-listed lists UTF8_STRING, refuses it
//   no-targets  refuses TARGETS, answers UTF8_STRING and STRING
//   refuse-all  refuses every request, TARGETS too, as Xwayland's bridge does for a requestor
//               without the focus
//   endless     an INCR transfer of --chunk-bytes chunks that never ends
//   drip        as incr, each chunk after --delay-ms
//   incr-short  as incr, announcing 4096 bytes more than it sends
//   many-targets       lists --target-count atoms that no program knows, then UTF8_STRING and
//                      STRING, which it answers as text does
//   many-targets-first as many-targets, UTF8_STRING and STRING listed first
//   replay      as incr, keyed by property name alone: stalls after --chunks-before-death
//               chunks, and a later request with the same property gets the rest of that
//               transfer, as an owner that keeps state for a dead requestor would
// --chunk-bytes sets the INCR chunk size (64 KB); --selection=PRIMARY owns PRIMARY instead.
// Prints "ready" on stdout once it owns the selection; exits when it loses it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

struct Options {
    std::string mode = "text";
    std::string bytes;
    int delayMs = 0;
    int chunksBeforeDeath = 2;
    std::size_t chunkBytes = 64 * 1024;
    std::size_t targetCount = 3'000'000;
    std::string selection = "CLIPBOARD";
};

// What a target is answered with.
struct Answer {
    xcb_atom_t type = XCB_NONE;
    std::uint8_t format = 8;
    std::string bytes;
};

struct Transfer {
    xcb_window_t requestor = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    Answer answer;
    std::size_t offset = 0;
    int chunksSent = 0;
    bool stalled = false;
};

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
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
        } else if (argument.starts_with("--target-count=")) {
            options.targetCount = std::stoul(ValueOf(argument, "--target-count="));
        } else if (argument.starts_with("--chunk-bytes=")) {
            options.chunkBytes = std::stoul(ValueOf(argument, "--chunk-bytes="));
        } else if (argument.starts_with("--selection=")) {
            options.selection = ValueOf(argument, "--selection=");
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
        clipboard_ = Intern(options_.selection);
        utf8_ = Intern("UTF8_STRING");
        targets_ = Intern("TARGETS");
        incr_ = Intern("INCR");
        png_ = Intern("image/png");
        text_ = Intern("TEXT");
        compoundText_ = Intern("COMPOUND_TEXT");
        mime_ = Intern(options_.mode == "mime-upper" ? "text/plain;charset=UTF-8"
                                                     : "text/plain;charset=utf-8");
        plainMime_ = Intern("text/plain");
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
        if (options_.mode == "mime" || options_.mode == "mime-upper") {
            return {targets_, mime_};
        }
        if (options_.mode == "plain-mime") {
            return {targets_, plainMime_};
        }
        if (options_.mode == "text-target") {
            return {targets_, text_};
        }
        if (options_.mode == "compound") {
            return {targets_, compoundText_};
        }
        if (options_.mode == "wrong-format" || options_.mode == "wrong-type" ||
            options_.mode == "refuse-listed") {
            return {targets_, utf8_};
        }
        if (options_.mode == "many-targets" || options_.mode == "many-targets-first") {
            return ManyTargets(options_.mode == "many-targets-first");
        }
        return {targets_, utf8_, XCB_ATOM_STRING};
    }

    // Atom numbers far past any the server has made, so each one the reader asks the name of
    // costs it a round trip and an error.
    std::vector<xcb_atom_t> ManyTargets(bool textFirst) const {
        constexpr xcb_atom_t Unknown = 0x10000000;
        std::vector<xcb_atom_t> listed{targets_};
        if (textFirst) {
            listed.insert(listed.end(), {utf8_, XCB_ATOM_STRING});
        }
        for (std::size_t i = 0; i < options_.targetCount; ++i) {
            listed.push_back(Unknown + static_cast<xcb_atom_t>(i));
        }
        if (!textFirst) {
            listed.insert(listed.end(), {utf8_, XCB_ATOM_STRING});
        }
        return listed;
    }

    // The text as Xlib encodes it in `style`: the encoding's atom and the bytes.
    Answer XlibEncoded(XICCEncodingStyle style) {
        if (!display_) {
            display_.reset(XOpenDisplay(nullptr));
        }
        Answer answer;
        if (!display_) {
            return answer;
        }
        std::string utf8 = options_.bytes;
        char* list[] = {utf8.data()};
        XTextProperty property{};
        if (Xutf8TextListToTextProperty(display_.get(), list, 1, style, &property) != Success) {
            std::fprintf(stderr, "clipboard_owner: Xlib could not encode the text\n");
            return answer;
        }
        answer.type = static_cast<xcb_atom_t>(property.encoding);
        answer.bytes.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
        return answer;
    }

    Answer AnswerFor(xcb_atom_t target) {
        if (options_.mode == "compound") {
            return XlibEncoded(XCompoundTextStyle);
        }
        if (options_.mode == "text-target") {
            return XlibEncoded(XStdICCTextStyle);
        }
        if (options_.mode == "wrong-format") {
            std::string padded = options_.bytes;
            padded.resize((padded.size() + 3) / 4 * 4);
            return {target, 32, padded};
        }
        if (options_.mode == "wrong-type") {
            return {png_, 8, options_.bytes};
        }
        return {target, 8, options_.bytes};
    }

    void StartTransfer(const xcb_selection_request_event_t& request, xcb_atom_t property,
                       Transfer transfer) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK, &mask);
        auto size = static_cast<std::uint32_t>(transfer.answer.bytes.size());
        if (options_.mode == "endless") {
            size = 0;
        } else if (options_.mode == "incr-short") {
            size += 4096;
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property, incr_,
                            32, 1, &size);
        transfer.requestor = request.requestor;
        transfer.property = property;
        transfers_.push_back(std::move(transfer));
        Notify(request, property);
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
        if (options_.mode == "replay") {
            for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
                if (it->property == property && it->stalled && request.target != targets_) {
                    // The old transfer goes on where it stopped, into the new requestor.
                    Transfer resumed = std::move(*it);
                    transfers_.erase(it);
                    resumed.stalled = false;
                    StartTransfer(request, property, std::move(resumed));
                    return;
                }
            }
        }
        if (options_.mode == "refuse-all" ||
            (request.target == targets_ && options_.mode == "no-targets")) {
            Notify(request, XCB_NONE);
            return;
        }
        if (request.target == targets_) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(offered.size()),
                                offered.data());
            Notify(request, property);
            return;
        }
        const bool known = request.target != targets_ && std::find(offered.begin(), offered.end(),
                                                                   request.target) != offered.end();
        if (!known || options_.mode == "refuse-listed") {
            Notify(request, XCB_NONE);
            return;
        }
        Answer answer = AnswerFor(request.target);
        const bool incremental = options_.mode == "incr" || options_.mode == "die-incr" ||
                                 options_.mode == "endless" || options_.mode == "drip" ||
                                 options_.mode == "incr-short" || options_.mode == "replay" ||
                                 answer.bytes.size() > options_.chunkBytes;
        if (!incremental) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                answer.type, answer.format,
                                static_cast<std::uint32_t>(answer.bytes.size() * 8 / answer.format),
                                answer.bytes.data());
            Notify(request, property);
            return;
        }
        if (options_.mode == "endless") {
            answer.bytes.assign(options_.chunkBytes, 'x');
        }
        StartTransfer(request, property, Transfer{XCB_NONE, XCB_NONE, std::move(answer)});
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
            if (options_.mode == "replay" && it->chunksSent == options_.chunksBeforeDeath &&
                it->offset < it->answer.bytes.size() && !stalledOnce_) {
                // Only the first transfer stalls; the rest, replayed or new, run to the end.
                it->stalled = true;
                stalledOnce_ = true;
                return;
            }
            if (options_.mode == "drip") {
                std::this_thread::sleep_for(std::chrono::milliseconds(options_.delayMs));
            }
            const std::string& bytes = it->answer.bytes;
            if (options_.mode == "endless") {
                // The same chunk, for ever.
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, it->requestor, it->property,
                                    it->answer.type, 8, static_cast<std::uint32_t>(bytes.size()),
                                    bytes.data());
                return;
            }
            const std::size_t count = std::min(options_.chunkBytes, bytes.size() - it->offset);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, it->requestor, it->property,
                                it->answer.type, 8, static_cast<std::uint32_t>(count),
                                bytes.data() + it->offset);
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
    xcb_atom_t text_ = XCB_NONE;
    xcb_atom_t compoundText_ = XCB_NONE;
    xcb_atom_t mime_ = XCB_NONE;
    xcb_atom_t plainMime_ = XCB_NONE;
    std::unique_ptr<Display, DisplayCloser> display_; // Xlib's text encoders only
    std::vector<Transfer> transfers_;
    bool stalledOnce_ = false;
};

} // namespace

int main(int argc, char** argv) {
    Owner owner(Parse(argc, argv));
    return owner.Run();
}
