#pragma once

#include "platform/xcb/wake_event.h"
#include "platform/xcb/xcb_reply.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <xcb/xcb.h>

namespace quorvel {

// What becomes of an answer's bytes, by the answer's type and format.
enum class Intake {
    Reject, // not what was asked for
    Raw,    // kept as they come
    Latin1, // ISO 8859-1, re-encoded as UTF-8 as they come
};
using IntakeOf = std::function<Intake(xcb_atom_t type, std::uint8_t format)>;

enum class Outcome {
    Answered,   // the owner answered with bytes its intake took
    Refused,    // the owner declined the target
    WrongType,  // the owner answered with a type or format that the intake rejects
    Unanswered, // the owner's death, a broken connection or the overall limit
    TooLarge,   // the answer would pass the byte limit; what had arrived is gone
    CutShort,   // an incremental answer ended below the size its owner announced
    Stopped,    // the reader is going away
};

struct ConversionLimits {
    // Between two of the owner's events: past it the owner counts as slow and the log says so;
    // the read goes on, since a slow owner is not a dead one.
    std::chrono::milliseconds silence;
    std::chrono::steady_clock::time_point ends; // the whole read, every conversion in it
    std::size_t maxBytes;                       // taken in, after the intake's re-encoding
};

struct ConversionAtoms {
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    // Names for the answer's property; one per read, so a transfer kept by an owner for an
    // earlier requestor is not fed into this one.
    std::span<const xcb_atom_t> propertyPool;
    std::size_t firstChoice = 0; // where in the pool the search for a free name starts
};

// One read's conversions of CLIPBOARD: a requestor window of its own, so a late answer to an
// earlier read that was given up on can never be mistaken for this one.
class SelectionConversion final {
public:
    SelectionConversion(xcb_connection_t* connection, xcb_window_t root,
                        const ConversionAtoms& atoms, const ConversionLimits& limits,
                        const WakeEvent& wake, const std::stop_token& stop);
    SelectionConversion(const SelectionConversion&) = delete;
    SelectionConversion& operator=(const SelectionConversion&) = delete;
    ~SelectionConversion();

    // Watches the owner's window, so its death ends the wait at once instead of after the
    // silence limit. A BadWindow for an owner already gone arrives as an event and is ignored.
    void WatchOwner(xcb_window_t owner);

    // Asks for `target`; on Answered, `bytes` holds what the intake took and `type` the
    // answer's type (of its chunks, for an incremental answer).
    Outcome Convert(xcb_atom_t target, const IntakeOf& intake, xcb_atom_t& type,
                    std::string& bytes);

    // As Convert, for a list such as TARGETS: bytes past the first `keepBytes` are read and
    // dropped rather than held, so a list of millions costs no more than its first part; `cut`
    // tells whether any were dropped.
    Outcome ConvertKeeping(xcb_atom_t target, const IntakeOf& intake, std::size_t keepBytes,
                           xcb_atom_t& type, std::string& bytes, bool& cut);

    xcb_atom_t Property() const { return property_; }

private:
    struct PropertyRead;

    xcb_atom_t ChooseProperty(const ConversionAtoms& atoms) const;
    bool OwnerDied(const xcb_generic_event_t& event) const;
    XcbReply<xcb_generic_event_t> NextEventOf(std::uint8_t wanted, Outcome& failure);
    XcbReply<xcb_generic_event_t> NextEvent(Outcome& failure);
    // Hands the property's bytes to `append` piece by piece and deletes the property (which,
    // during an incremental transfer, asks the owner for the next chunk).
    using Append = std::function<Outcome(xcb_atom_t type, std::uint8_t format,
                                         std::string_view bytes, std::size_t total)>;
    PropertyRead ReadProperty(const Append& append);
    Outcome TakeAnswer(const IntakeOf& intake, xcb_atom_t& type, std::string& bytes);
    Outcome TakeChunks(std::size_t announced, const IntakeOf& intake, xcb_atom_t& type,
                       std::string& bytes);
    void RestartSilence();
    // What of `piece` may still be taken into `held`; notes a cut when that is not all of it.
    std::string_view Kept(std::string_view piece, std::size_t held);

    xcb_connection_t* connection_;
    xcb_atom_t clipboard_;
    xcb_atom_t incr_;
    ConversionLimits limits_;
    const WakeEvent& wake_;
    const std::stop_token& stop_;
    xcb_window_t window_;
    xcb_atom_t property_ = XCB_NONE;
    xcb_window_t owner_ = XCB_NONE;
    std::chrono::steady_clock::time_point deadline_; // when the owner counts as slow
    bool slowNoted_ = false;
    std::optional<std::size_t> keepBytes_; // set while ConvertKeeping runs
    bool cut_ = false;
};

} // namespace quorvel
