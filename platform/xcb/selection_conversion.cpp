#include "platform/xcb/selection_conversion.h"

#include "platform/qt/log_category.h"
#include "platform/xcb/chunk_mapping.h"
#include "platform/xcb/latin1_to_utf8.h"

#include <algorithm>
#include <cstring>
#include <poll.h>
#include <vector>

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

// Properties are read a megabyte at a time, so a large plain answer costs its text and one piece.
constexpr std::uint32_t PieceLongs = 256 * 1024;

} // namespace

struct SelectionConversion::PropertyRead {
    Outcome outcome = Outcome::Unanswered;
    std::size_t size = 0; // bytes handed over
};

SelectionConversion::SelectionConversion(xcb_connection_t* connection, xcb_window_t root,
                                         const ConversionAtoms& atoms,
                                         const ConversionLimits& limits, const WakeEvent& wake,
                                         const std::stop_token& stop)
    : connection_(connection), clipboard_(atoms.clipboard), incr_(atoms.incr), limits_(limits),
      wake_(wake), stop_(stop), window_(xcb_generate_id(connection)) {
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection_, 0, window_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    property_ = ChooseProperty(atoms);
}

SelectionConversion::~SelectionConversion() {
    if (owner_ != XCB_NONE) {
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &none);
    }
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
}

// A window id is often the same as a requestor's of an earlier run, and an owner may still be
// writing that run's transfer into it: a name the window already carries is passed over.
xcb_atom_t SelectionConversion::ChooseProperty(const ConversionAtoms& atoms) const {
    const std::span<const xcb_atom_t> pool = atoms.propertyPool;
    if (pool.empty()) {
        return XCB_NONE;
    }
    const XcbReply<xcb_list_properties_reply_t> listed(
        xcb_list_properties_reply(connection_, xcb_list_properties(connection_, window_), nullptr));
    std::vector<xcb_atom_t> carried;
    if (listed) {
        const xcb_atom_t* names = xcb_list_properties_atoms(listed.get());
        carried.assign(names, names + xcb_list_properties_atoms_length(listed.get()));
    }
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const xcb_atom_t candidate = pool[(atoms.firstChoice + i) % pool.size()];
        if (std::find(carried.begin(), carried.end(), candidate) == carried.end()) {
            return candidate;
        }
    }
    return pool[atoms.firstChoice % pool.size()];
}

void SelectionConversion::WatchOwner(xcb_window_t owner) {
    owner_ = owner;
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
}

Outcome SelectionConversion::Convert(xcb_atom_t target, const IntakeOf& intake, xcb_atom_t& type,
                                     std::string& bytes) {
    bytes.clear();
    type = XCB_NONE;
    xcb_delete_property(connection_, window_, property_);
    xcb_convert_selection(connection_, window_, clipboard_, target, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    RestartSilence();
    for (;;) {
        Outcome failure = Outcome::Unanswered;
        const XcbReply<xcb_generic_event_t> event = NextEventOf(XCB_SELECTION_NOTIFY, failure);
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
        if (notify.property != property_) {
            continue; // not an answer to this request
        }
        return TakeAnswer(intake, type, bytes);
    }
}

Outcome SelectionConversion::ConvertKeeping(xcb_atom_t target, const IntakeOf& intake,
                                            std::size_t keepBytes, xcb_atom_t& type,
                                            std::string& bytes, bool& cut) {
    keepBytes_ = keepBytes;
    cut_ = false;
    const Outcome outcome = Convert(target, intake, type, bytes);
    keepBytes_.reset();
    cut = cut_;
    return outcome;
}

std::string_view SelectionConversion::Kept(std::string_view piece, std::size_t held) {
    const std::size_t room = held < *keepBytes_ ? *keepBytes_ - held : 0;
    if (piece.size() > room) {
        cut_ = true;
        return piece.substr(0, room);
    }
    return piece;
}

void SelectionConversion::RestartSilence() {
    deadline_ = Clock::now() + limits_.silence;
}

bool SelectionConversion::OwnerDied(const xcb_generic_event_t& event) const {
    return reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == owner_;
}

// The next event of the wanted type, the others dropped; nothing, with the failure set, on
// silence, the owner's death, a broken connection, the overall limit or the stop.
XcbReply<xcb_generic_event_t> SelectionConversion::NextEventOf(std::uint8_t wanted,
                                                               Outcome& failure) {
    for (;;) {
        XcbReply<xcb_generic_event_t> event = NextEvent(failure);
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

// Blocks in poll(), never spins.
XcbReply<xcb_generic_event_t> SelectionConversion::NextEvent(Outcome& failure) {
    const int descriptors = 2;
    for (;;) {
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            return XcbReply<xcb_generic_event_t>(event);
        }
        if (xcb_connection_has_error(connection_) != 0) {
            failure = Outcome::Unanswered;
            return nullptr;
        }
        if (stop_.stop_requested()) {
            failure = Outcome::Stopped;
            return nullptr;
        }
        const Clock::time_point now = Clock::now();
        if (now >= limits_.ends) {
            failure = Outcome::Unanswered;
            return nullptr;
        }
        if (!slowNoted_ && now >= deadline_) {
            // A program over ssh -X or one being swapped in may take seconds: only its death,
            // a broken connection or the overall limit ends the wait.
            slowNoted_ = true;
            qCInfo(clipboardLog) << "The clipboard's owner is slow to answer; waiting for it";
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            (slowNoted_ ? limits_.ends : std::min(deadline_, limits_.ends)) - now);
        pollfd watched[descriptors] = {
            {xcb_get_file_descriptor(connection_), POLLIN, 0},
            {wake_.Descriptor(), POLLIN, 0},
        };
        ::poll(watched, descriptors, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (watched[1].revents != 0) {
            // New requests wait in the reader's queue; only the stop matters here.
            wake_.Clear();
        }
    }
}

// `append` sees the first piece even when it is empty, so the type of an empty answer is
// checked too; `total` is the whole property's size in bytes.
SelectionConversion::PropertyRead SelectionConversion::ReadProperty(const Append& append) {
    PropertyRead read;
    std::uint32_t offset = 0;
    for (;;) {
        const auto cookie = xcb_get_property(connection_, 1, window_, property_,
                                             XCB_GET_PROPERTY_TYPE_ANY, offset, PieceLongs);
        const XcbReply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply) {
            read.outcome = Outcome::Unanswered;
            return read;
        }
        const auto length = std::max(xcb_get_property_value_length(reply.get()), 0);
        const auto piece = static_cast<std::size_t>(length);
        if (offset == 0 || piece > 0) {
            const Outcome taken =
                append(reply->type, reply->format,
                       std::string_view(
                           static_cast<const char*>(xcb_get_property_value(reply.get())), piece),
                       offset * std::size_t{4} + piece + reply->bytes_after);
            if (taken != Outcome::Answered) {
                read.outcome = taken;
                return read;
            }
            read.size += piece;
        }
        if (reply->bytes_after == 0 || piece == 0) {
            read.outcome = Outcome::Answered;
            xcb_flush(connection_);
            return read;
        }
        offset += static_cast<std::uint32_t>(piece / 4);
    }
}

Outcome SelectionConversion::TakeAnswer(const IntakeOf& intake, xcb_atom_t& type,
                                        std::string& bytes) {
    Intake how = Intake::Reject;
    bool typed = false;
    const PropertyRead first = ReadProperty(
        [&](xcb_atom_t pieceType, std::uint8_t format, std::string_view piece, std::size_t total) {
            if (!typed) {
                typed = true;
                type = pieceType;
                how = pieceType == incr_ ? Intake::Raw : intake(pieceType, format);
            }
            if (how == Intake::Reject) {
                return Outcome::WrongType;
            }
            if (keepBytes_ && pieceType != incr_) {
                bytes.append(Kept(piece, bytes.size()));
                return Outcome::Answered;
            }
            if (total > limits_.maxBytes) {
                return Outcome::TooLarge;
            }
            bytes.append(piece);
            return Outcome::Answered;
        });
    if (first.outcome != Outcome::Answered) {
        bytes.clear();
        return first.outcome;
    }
    if (type == incr_) {
        // The announced size is a lower bound; an owner may give none at all.
        std::uint32_t announced = 0;
        if (bytes.size() >= sizeof announced) {
            std::memcpy(&announced, bytes.data(), sizeof announced);
        }
        bytes.clear();
        if (announced > limits_.maxBytes && !keepBytes_) {
            return Outcome::TooLarge;
        }
        return TakeChunks(announced, intake, type, bytes);
    }
    if (how == Intake::Latin1) {
        const std::string latin1 = std::move(bytes);
        bytes.clear();
        AppendLatin1AsUtf8(bytes, latin1);
        if (bytes.size() > limits_.maxBytes) {
            bytes = std::string();
            return Outcome::TooLarge;
        }
    }
    return Outcome::Answered;
}

// The incremental transfer: each chunk arrives as a new value of the property, a chunk of zero
// length ends it. The silence limit counts from the last chunk, so a long transfer that keeps
// moving times out only at the overall limit. Chunks go straight from the reply into the
// mapping; Latin-1 is re-encoded chunk by chunk, UTF-8 bytes are kept as they come, so a
// character split between two chunks joins up again.
Outcome SelectionConversion::TakeChunks(std::size_t announced, const IntakeOf& intake,
                                        xcb_atom_t& type, std::string& bytes) {
    ChunkMapping gathered;
    std::string decoded;
    std::size_t received = 0;
    Intake how = Intake::Reject;
    bool typed = false;
    const auto gather = [&](xcb_atom_t pieceType, std::uint8_t format, std::string_view piece,
                            std::size_t total) {
        if (total == 0) {
            return Outcome::Answered; // the end, whatever its type
        }
        if (!typed) {
            typed = true;
            type = pieceType;
            how = intake(pieceType, format);
        }
        if (how == Intake::Reject || pieceType != type) {
            return Outcome::WrongType;
        }
        received += piece.size();
        std::string_view taken = piece;
        if (how == Intake::Latin1) {
            decoded.clear();
            AppendLatin1AsUtf8(decoded, piece);
            taken = decoded;
        }
        if (keepBytes_) {
            taken = Kept(taken, gathered.Size());
        } else if (taken.size() > limits_.maxBytes - gathered.Size()) {
            return Outcome::TooLarge;
        }
        gathered.Append(taken);
        return Outcome::Answered;
    };
    RestartSilence();
    for (;;) {
        Outcome failure = Outcome::Unanswered;
        const XcbReply<xcb_generic_event_t> event = NextEventOf(XCB_PROPERTY_NOTIFY, failure);
        if (!event) {
            return failure;
        }
        const auto& notify = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
        if (notify.window != window_ || notify.atom != property_ ||
            notify.state != XCB_PROPERTY_NEW_VALUE) {
            continue;
        }
        const PropertyRead read = ReadProperty(gather);
        if (read.outcome != Outcome::Answered) {
            return read.outcome;
        }
        if (read.size == 0) {
            if (received < announced) {
                return Outcome::CutShort;
            }
            gathered.MoveInto(bytes);
            return Outcome::Answered;
        }
        RestartSilence();
    }
}

} // namespace quorvel
