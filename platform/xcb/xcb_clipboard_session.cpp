#include "platform/xcb/xcb_clipboard_session.h"

#include "platform/xcb/chunk_mapping.h"
#include "platform/xcb/latin1_to_utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <string_view>

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

// Properties are read a megabyte at a time, so a large plain answer costs its text and one piece.
constexpr std::uint32_t PieceLongs = 256 * 1024;

xcb_atom_t Intern(xcb_connection_t* connection, std::string_view name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : XCB_NONE;
}

enum class Outcome {
    Text,       // the owner answered with text
    Refused,    // the owner declined this target or answered with something that is not text
    Unanswered, // silence, the owner's death or a broken connection: the text is unknown
    Stopped,    // the reader is going away
};

// One read: a requestor window of its own, so a late answer to an earlier read that was given up
// on can never be mistaken for this one.
class Conversion final {
public:
    Conversion(xcb_connection_t* connection, xcb_window_t root, const SelectionAtoms& atoms,
               std::chrono::milliseconds silenceLimit, const WakeEvent& wake,
               const std::stop_token& stop)
        : connection_(connection), clipboard_(atoms.clipboard), utf8String_(atoms.utf8String),
          incr_(atoms.incr), property_(atoms.property), silenceLimit_(silenceLimit), wake_(wake),
          stop_(stop), window_(xcb_generate_id(connection)) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection_, 0, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;
    ~Conversion() {
        if (owner_ != XCB_NONE) {
            const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
            xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &none);
        }
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }

    // Watches the owner's window, so its death ends the wait at once instead of after the
    // silence limit. A BadWindow for an owner already gone arrives as an event and is ignored.
    void WatchOwner(xcb_window_t owner) {
        owner_ = owner;
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
    }

    Outcome Convert(xcb_atom_t target, std::string& text) {
        xcb_delete_property(connection_, window_, property_);
        xcb_convert_selection(connection_, window_, clipboard_, target, property_,
                              XCB_CURRENT_TIME);
        xcb_flush(connection_);
        deadline_ = Clock::now() + silenceLimit_;
        for (;;) {
            Outcome failure = Outcome::Unanswered;
            const Reply<xcb_generic_event_t> event = NextEventOf(XCB_SELECTION_NOTIFY, failure);
            if (!event) {
                return failure;
            }
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(*event);
            if (notify.requestor != window_ || notify.selection != clipboard_) {
                continue;
            }
            if (notify.property == XCB_NONE) {
                return Outcome::Refused;
            }
            return TakeAnswer(notify.property, text);
        }
    }

private:
    bool OwnerDied(const xcb_generic_event_t& event) const {
        return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == owner_;
    }

    bool IsText(xcb_atom_t type, std::uint8_t format) const {
        return format == 8 && (type == XCB_ATOM_STRING || type == utf8String_);
    }

    // The next event, or nothing with the reason in `failure`. Blocks in poll(), never spins.
    // The next event of the wanted type, the others dropped; nothing, with the failure set, on
    // silence, the owner's death, a broken connection or the stop.
    Reply<xcb_generic_event_t> NextEventOf(std::uint8_t wanted, Outcome& failure) {
        for (;;) {
            Reply<xcb_generic_event_t> event = NextEvent(failure);
            if (!event) {
                return event;
            }
            const auto type = event->response_type & 0x7F;
            if (type == XCB_DESTROY_NOTIFY && OwnerDied(*event)) {
                failure = Outcome::Unanswered;
                return nullptr;
            }
            if (type == wanted) {
                return event;
            }
        }
    }

    Reply<xcb_generic_event_t> NextEvent(Outcome& failure) {
        const int descriptors = 2;
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                return Reply<xcb_generic_event_t>(event);
            }
            if (xcb_connection_has_error(connection_) != 0) {
                failure = Outcome::Unanswered;
                return nullptr;
            }
            if (stop_.stop_requested()) {
                failure = Outcome::Stopped;
                return nullptr;
            }
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left.count() <= 0) {
                failure = Outcome::Unanswered;
                return nullptr;
            }
            pollfd watched[descriptors] = {
                {xcb_get_file_descriptor(connection_), POLLIN, 0},
                {wake_.Descriptor(), POLLIN, 0},
            };
            ::poll(watched, descriptors,
                   static_cast<int>(std::min<long long>(left.count(), 60000)));
            if (watched[1].revents != 0) {
                // New requests wait in the reader's queue; only the stop matters here.
                wake_.Clear();
            }
        }
    }

    struct PropertyRead {
        bool ok = false;
        xcb_atom_t type = XCB_NONE;
        std::uint8_t format = 0;
        std::size_t size = 0; // bytes appended
    };

    // Hands the property's bytes to `append` piece by piece, with their type and format, and
    // deletes it (which, during an incremental transfer, asks the owner for the next chunk).
    template <typename Append> PropertyRead ReadProperty(xcb_atom_t property, Append&& append) {
        PropertyRead read;
        std::uint32_t offset = 0;
        for (;;) {
            const auto cookie = xcb_get_property(connection_, 1, window_, property,
                                                 XCB_GET_PROPERTY_TYPE_ANY, offset, PieceLongs);
            const Reply<xcb_get_property_reply_t> reply(
                xcb_get_property_reply(connection_, cookie, nullptr));
            if (!reply) {
                return read;
            }
            read.type = reply->type;
            read.format = reply->format;
            const auto length = xcb_get_property_value_length(reply.get());
            if (length > 0) {
                append(
                    read.type, read.format,
                    std::string_view(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     static_cast<std::size_t>(length)));
                read.size += static_cast<std::size_t>(length);
            }
            if (reply->bytes_after == 0 || length <= 0) {
                read.ok = true;
                xcb_flush(connection_);
                return read;
            }
            offset += static_cast<std::uint32_t>(length) / 4;
        }
    }

    // Keeps the appended tail as it is for UTF8_STRING and re-encodes it for STRING.
    void Decode(std::string& text, std::size_t from, xcb_atom_t type) const {
        if (type != XCB_ATOM_STRING) {
            return;
        }
        const std::string latin1 = text.substr(from);
        text.resize(from);
        AppendLatin1AsUtf8(text, latin1);
    }

    Outcome TakeAnswer(xcb_atom_t property, std::string& text) {
        const std::size_t from = text.size();
        const PropertyRead first =
            ReadProperty(property, [&text](xcb_atom_t, std::uint8_t, std::string_view bytes) {
                text.append(bytes);
            });
        if (!first.ok) {
            return Outcome::Unanswered;
        }
        if (first.type == incr_) {
            // The size it may carry is a lower bound at best, and some owners give none: the
            // chunks are gathered without it.
            text.resize(from);
            return TakeChunks(property, text);
        }
        if (!IsText(first.type, first.format)) {
            text.resize(from);
            return Outcome::Refused;
        }
        Decode(text, from, first.type);
        return Outcome::Text;
    }

    // The incremental transfer: each chunk arrives as a new value of the property, a chunk of
    // zero length ends it. The silence limit counts from the last chunk, so a long transfer that
    // keeps moving never times out. Each chunk is decoded as it arrives; UTF-8 bytes are kept
    // as they come, so a character split between two chunks joins up again.
    Outcome TakeChunks(xcb_atom_t property, std::string& text) {
        ChunkMapping gathered;
        std::string decoded;
        // Straight from the reply into the mapping; a chunk that is not text is dropped with
        // the whole answer.
        const auto gather = [&](xcb_atom_t type, std::uint8_t format, std::string_view bytes) {
            if (!IsText(type, format)) {
                return;
            }
            if (type != XCB_ATOM_STRING) {
                gathered.Append(bytes);
                return;
            }
            decoded.clear();
            AppendLatin1AsUtf8(decoded, bytes);
            gathered.Append(decoded);
        };
        deadline_ = Clock::now() + silenceLimit_;
        for (;;) {
            Outcome failure = Outcome::Unanswered;
            const Reply<xcb_generic_event_t> event = NextEventOf(XCB_PROPERTY_NOTIFY, failure);
            if (!event) {
                return failure;
            }
            const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
            if (notify.window != window_ || notify.atom != property ||
                notify.state != XCB_PROPERTY_NEW_VALUE) {
                continue;
            }
            const PropertyRead read = ReadProperty(property, gather);
            if (!read.ok) {
                return Outcome::Unanswered;
            }
            if (read.size == 0) {
                gathered.MoveInto(text);
                return Outcome::Text;
            }
            if (!IsText(read.type, read.format)) {
                return Outcome::Refused;
            }
            deadline_ = Clock::now() + silenceLimit_;
        }
    }

    xcb_connection_t* connection_;
    xcb_atom_t clipboard_;
    xcb_atom_t utf8String_;
    xcb_atom_t incr_;
    xcb_atom_t property_;
    std::chrono::milliseconds silenceLimit_;
    const WakeEvent& wake_;
    const std::stop_token& stop_;
    xcb_window_t window_;
    xcb_window_t owner_ = XCB_NONE;
    Clock::time_point deadline_;
};

} // namespace

XcbClipboardSession::XcbClipboardSession() : connection_(xcb_connect(nullptr, nullptr)) {
    if (!Connected()) {
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_.get());
    root_ = xcb_setup_roots_iterator(setup).data->root;
    atoms_.clipboard = Intern(connection_.get(), "CLIPBOARD");
    atoms_.utf8String = Intern(connection_.get(), "UTF8_STRING");
    atoms_.incr = Intern(connection_.get(), "INCR");
    atoms_.property = Intern(connection_.get(), "QUORVEL_CLIPBOARD");
}

XcbClipboardSession::~XcbClipboardSession() = default;

bool XcbClipboardSession::Connected() const {
    return xcb_connection_has_error(connection_.get()) == 0;
}

int XcbClipboardSession::Descriptor() const {
    return xcb_get_file_descriptor(connection_.get());
}

void XcbClipboardSession::DiscardEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
        std::free(event);
    }
}

std::optional<ClipboardText> XcbClipboardSession::Read(std::chrono::milliseconds silenceLimit,
                                                       const WakeEvent& wake,
                                                       const std::stop_token& stop) {
    xcb_connection_t* connection = connection_.get();
    const auto ownerCookie = xcb_get_selection_owner(connection, atoms_.clipboard);
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr));
    if (!owner) {
        return ClipboardText{false, {}};
    }
    if (owner->owner == XCB_NONE) {
        return ClipboardText{}; // nobody holds the clipboard: no text
    }

    Conversion conversion(connection, root_, atoms_, silenceLimit, wake, stop);
    conversion.WatchOwner(owner->owner);
    for (const xcb_atom_t target : {atoms_.utf8String, xcb_atom_t{XCB_ATOM_STRING}}) {
        ClipboardText answer;
        switch (conversion.Convert(target, answer.utf8)) {
        case Outcome::Text:
            return answer;
        case Outcome::Refused:
            continue;
        case Outcome::Unanswered:
            // Half a text must never pass for the whole one.
            return ClipboardText{false, {}};
        case Outcome::Stopped:
            return std::nullopt;
        }
    }
    return ClipboardText{}; // the owner holds no text
}

} // namespace quorvel
