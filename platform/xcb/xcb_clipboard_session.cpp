/*
 * Reads the selection's text over one X connection and returns it as UTF-8. The constructor
 * interns the atoms and seeds targets_, a table from atom to kind of text that Classify fills and
 * TargetOf consults. Read asks the owner for its TARGETS list, then goes on to ReadListed, or to
 * ReadUnlisted when the owner gives no usable list. Both convert one target after another through
 * the same SelectionConversion, so they share its time limit. An empty optional means that the
 * read was stopped; other endings give a ClipboardText.
 */
#include "platform/xcb/xcb_clipboard_session.h"

#include "platform/qt/log_category.h"
#include "platform/qt/selection_choice.h"
#include "platform/xcb/compound_text.h"
#include "platform/xcb/latin1_to_utf8.h"
#include "platform/xcb/selection_conversion.h"
#include "platform/xcb/utf8_validity.h"
#include "platform/xcb/xcb_reply.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace quorvel {
namespace {

using Clock = std::chrono::steady_clock;

// The targets looked at: owners list a few dozen, and one that lists millions must not cost a
// name lookup and a table entry for each. Text targets come early in real lists.
constexpr std::size_t MaxListedTargets = 4096;

// A name and the place its atom is written to; both must outlive the call to Intern.
struct Interning {
    std::string_view name;
    xcb_atom_t* atom;
};

// Every cookie goes out before the first reply is awaited.
void Intern(xcb_connection_t* connection, std::span<const Interning> wanted) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(wanted.size());
    for (const Interning& one : wanted) {
        cookies.push_back(xcb_intern_atom(
            connection, 0, static_cast<std::uint16_t>(one.name.size()), one.name.data()));
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        // A failed request leaves XCB_NONE in its place, so one missing atom does not stop the
        // others.
        const XcbReply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookies[i], nullptr));
        *wanted[i].atom = reply ? reply->atom : XCB_NONE;
    }
}

// Runs of the program differ by pid, reads of one process by the count.
std::size_t NextPropertyChoice() {
    // With pid 1000 the first read gets 1000 and the second 1001, so reads in a row start their
    // search for a free property name at different places.
    static std::atomic<std::size_t> reads{0};
    return static_cast<std::size_t>(::getpid()) + reads.fetch_add(1);
}

// For the debug log: which kind of answer the text came as.
const char* TargetName(TextTarget target) {
    switch (target) {
    case TextTarget::Utf8String:
        return "UTF8_STRING";
    case TextTarget::Utf8Mime:
        return "text/plain;charset=utf-8";
    case TextTarget::String:
        return "STRING";
    case TextTarget::Text:
        return "TEXT";
    case TextTarget::CompoundText:
        return "COMPOUND_TEXT";
    case TextTarget::PlainMime:
        return "text/plain";
    case TextTarget::None:
        break;
    }
    return "no text target";
}

// The size is logged before the move, which may leave the string empty.
ClipboardText Answered(std::string utf8, const char* target) {
    qCDebug(clipboardLog) << "the clipboard answered:" << static_cast<qulonglong>(utf8.size())
                          << "bytes as" << target;
    return ClipboardText{true, std::move(utf8)};
}

// A clipboard without text is an ordinary state, so this goes to the debug log, whereas Unreadable
// warns.
ClipboardText NoText(const char* why) {
    qCDebug(clipboardLog) << "the clipboard holds no text:" << why;
    return ClipboardText{};
}

ClipboardText Unreadable(const char* why) {
    qCWarning(clipboardLog) << "The clipboard's text could not be read:" << why;
    return ClipboardText{false, {}};
}

// The failures that leave the text unknown; nothing for the outcomes the caller handles.
std::optional<ClipboardText> UnreadableFor(Outcome outcome) {
    // Unreadable logs as well as building the result, so call this once per failure.
    switch (outcome) {
    case Outcome::Unanswered:
        return Unreadable("its owner did not answer in time, or went away");
    case Outcome::TooLarge:
        return Unreadable("it is larger than 512 MiB");
    case Outcome::CutShort:
        return Unreadable("its transfer ended before the size its owner announced");
    case Outcome::WrongType:
        return Unreadable("its owner answered with something that is not text");
    case Outcome::Answered:
    case Outcome::Refused:
    case Outcome::Stopped:
        break;
    }
    return std::nullopt;
}

} // namespace

// xcb_connect gives a connection object even on failure, so the error state is what tells. On that
// early return root_ and the atoms are not filled in: Read may be called only while Connected() is
// true.
XcbClipboardSession::XcbClipboardSession() : connection_(xcb_connect(nullptr, nullptr)) {
    if (!Connected()) {
        return;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_.get());
    // A selection belongs to the whole server rather than to one screen, so the first screen's
    // root will do.
    root_ = xcb_setup_roots_iterator(setup).data->root;
    xcb_atom_t text = XCB_NONE;
    xcb_atom_t compoundText = XCB_NONE;
    std::vector<Interning> wanted{
        // The read keeps its every limit whichever selection it converts.
        {SelectionFromEnvironment() == SelectionChoice::Primary ? "PRIMARY" : "CLIPBOARD",
         &atoms_.clipboard},
        {"TARGETS", &atoms_.targets},
        {"UTF8_STRING", &atoms_.utf8String},
        {"INCR", &atoms_.incr},
        {"TEXT", &text},
        {"COMPOUND_TEXT", &compoundText},
    };
    static constexpr std::string_view PropertyNames[] = {
        "QUORVEL_CLIPBOARD_0", "QUORVEL_CLIPBOARD_1", "QUORVEL_CLIPBOARD_2", "QUORVEL_CLIPBOARD_3",
        "QUORVEL_CLIPBOARD_4", "QUORVEL_CLIPBOARD_5", "QUORVEL_CLIPBOARD_6", "QUORVEL_CLIPBOARD_7",
    };
    // The loop below indexes both arrays by one counter, so their sizes must agree.
    static_assert(std::size(PropertyNames) == std::tuple_size_v<decltype(atoms_.properties)>);
    for (std::size_t i = 0; i < atoms_.properties.size(); ++i) {
        wanted.push_back({PropertyNames[i], &atoms_.properties[i]});
    }
    Intern(connection_.get(), wanted);
    // Kinds known beforehand, which spares asking the server for these atoms' names. STRING is
    // predefined in X and needs no interning. TARGETS, INCR and XCB_NONE are entered as not text;
    // XCB_NONE names no atom, and asking for its name would only bring an error.
    targets_ = {
        {atoms_.utf8String, TextTarget::Utf8String},
        {XCB_ATOM_STRING, TextTarget::String},
        {text, TextTarget::Text},
        {compoundText, TextTarget::CompoundText},
        {atoms_.targets, TextTarget::None},
        {atoms_.incr, TextTarget::None},
        {XCB_NONE, TextTarget::None},
    };
}

XcbClipboardSession::~XcbClipboardSession() = default;

bool XcbClipboardSession::Connected() const {
    // An xcb connection that has failed does not recover; the caller has to make a new session.
    return xcb_connection_has_error(connection_.get()) == 0;
}

int XcbClipboardSession::Descriptor() const {
    return xcb_get_file_descriptor(connection_.get());
}

void XcbClipboardSession::DiscardEvents() {
    // Each event is the caller's to free. The poll returns null when nothing is queued and also on
    // a broken connection, so the loop ends either way.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
        std::free(event);
    }
}

std::optional<ClipboardText> XcbClipboardSession::Read(std::chrono::milliseconds silenceLimit,
                                                       std::chrono::milliseconds overallLimit,
                                                       const WakeEvent& wake,
                                                       const std::stop_token& stop) {
    // Fixed before the first request, so the list and every text target tried after it draw on the
    // same allowance instead of getting a fresh one each.
    const Clock::time_point ends = Clock::now() + overallLimit;
    xcb_connection_t* connection = connection_.get();
    const auto ownerCookie = xcb_get_selection_owner(connection, atoms_.clipboard);
    const XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, ownerCookie, nullptr));
    if (!owner) {
        return Unreadable("the X connection broke");
    }
    // Without an owner there is nobody to convert, so no requestor window is made.
    if (owner->owner == XCB_NONE) {
        return NoText("nobody holds it");
    }
    qCDebug(clipboardLog).nospace()
        << "clipboard read started; its owner is window 0x" << Qt::hex << owner->owner;

    // The property pool is a span into atoms_, which outlives the conversion below.
    const ConversionAtoms conversionAtoms{atoms_.clipboard, atoms_.incr, atoms_.properties,
                                          NextPropertyChoice()};
    SelectionConversion conversion(connection, root_, conversionAtoms,
                                   {silenceLimit, ends, MaxClipboardTextBytes}, wake, stop);
    // Comes before the first request, so that an owner dying during any of the conversions is
    // noticed.
    conversion.WatchOwner(owner->owner);

    const xcb_atom_t targetsType = atoms_.targets;
    // Atoms are 32-bit items. The type may be ATOM or TARGETS itself; both are read as a plain
    // list.
    const IntakeOf atomList = [targetsType](xcb_atom_t type, std::uint8_t format) {
        return format == 32 && (type == XCB_ATOM_ATOM || type == targetsType) ? Intake::Raw
                                                                              : Intake::Reject;
    };
    xcb_atom_t type = XCB_NONE;
    std::string bytes;
    bool cut = false;
    // Keeps at most 4096 * 4 = 16384 bytes of the list.
    const Outcome outcome = conversion.ConvertKeeping(
        atoms_.targets, atomList, MaxListedTargets * sizeof(xcb_atom_t), type, bytes, cut);
    switch (outcome) {
    case Outcome::Answered: {
        // The division leaves out an incomplete last atom: 10 bytes give 2 atoms. The bytes are
        // copied because a string's buffer is not promised to be aligned for atoms.
        std::vector<xcb_atom_t> listed(bytes.size() / sizeof(xcb_atom_t));
        std::memcpy(listed.data(), bytes.data(), listed.size() * sizeof(xcb_atom_t));
        // Assigning a new string gives up the list's buffer, which clear() would normally keep.
        bytes = std::string();
        if (cut) {
            qCInfo(clipboardLog) << "The clipboard's owner lists more than" << MaxListedTargets
                                 << "targets; only the first ones are looked at";
        }
        return ReadListed(conversion, listed, cut);
    }
    case Outcome::Refused:
    case Outcome::WrongType:
        // An owner of the old kind that keeps no list: ask for the text directly.
        return ReadUnlisted(conversion);
    case Outcome::Stopped:
        return std::nullopt;
    default:
        return UnreadableFor(outcome);
    }
}

std::optional<ClipboardText> XcbClipboardSession::ReadListed(SelectionConversion& conversion,
                                                             std::span<const xcb_atom_t> listed,
                                                             bool cut) {
    // Classifies the whole list at once, so the names are requested together; leaving it to
    // TargetOf would cost a round trip for each unknown atom.
    Classify(listed);
    std::vector<xcb_atom_t> candidates;
    // Keeps the text targets in the owner's order, each once, so a target listed twice is not
    // asked for again after a refusal.
    for (const xcb_atom_t atom : listed) {
        if (TargetOf(atom) != TextTarget::None &&
            std::find(candidates.begin(), candidates.end(), atom) == candidates.end()) {
            candidates.push_back(atom);
        }
    }
    if (candidates.empty()) {
        // A text target past the part looked at may still exist: ask as for an owner without
        // a list, rather than call the clipboard empty.
        return cut ? ReadUnlisted(conversion) : NoText("its owner lists no text target");
    }
    // Sorts by the order of TextTarget: TEXT, STRING, UTF8_STRING becomes UTF8_STRING, STRING,
    // TEXT. Being stable, it leaves targets of the same kind, such as two spellings of the UTF-8
    // MIME type, in the owner's order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [this](xcb_atom_t a, xcb_atom_t b) { return TargetOf(a) < TargetOf(b); });
    // Judges the type of the answer, not the target asked for: a request for TEXT may well be
    // answered as STRING or COMPOUND_TEXT. A type not met before is looked up by name on the way.
    const IntakeOf textIntake = [this](xcb_atom_t type, std::uint8_t format) {
        if (format != 8) {
            return Intake::Reject;
        }
        switch (TargetOf(type)) {
        case TextTarget::Utf8String:
        case TextTarget::Utf8Mime:
        case TextTarget::CompoundText:
        case TextTarget::PlainMime:
            return Intake::Raw;
        case TextTarget::String:
            return Intake::Latin1;
        case TextTarget::Text: // a target only, never the type of an answer
        case TextTarget::None:
            break;
        }
        return Intake::Reject;
    };
    for (const xcb_atom_t target : candidates) {
        xcb_atom_t type = XCB_NONE;
        std::string bytes;
        const Outcome outcome = conversion.Convert(target, textIntake, type, bytes);
        if (outcome == Outcome::Refused) {
            continue; // listed but declined: the next text target may still give it
        }
        if (outcome == Outcome::Stopped) {
            return std::nullopt;
        }
        // Unlike a refusal, a wrong type, a timeout or a broken transfer ends the read here; the
        // remaining candidates are not tried.
        if (outcome != Outcome::Answered) {
            return UnreadableFor(outcome);
        }
        // Decoding goes by the answer's type as well, while the log line below names the target
        // that was asked for.
        std::optional<std::string> text = Decoded(type, std::move(bytes));
        if (!text) {
            return Unreadable("its bytes could not be converted to UTF-8");
        }
        return Answered(std::move(*text), TargetName(TargetOf(target)));
    }
    return Unreadable("its owner lists text but declined every text target");
}

// Tries UTF8_STRING before STRING, since Latin-1 can hold only a small part of Unicode. Either
// request may be answered with either type, and the intake treats the bytes by the type that came.
std::optional<ClipboardText> XcbClipboardSession::ReadUnlisted(SelectionConversion& conversion) {
    const IntakeOf oldText = [this](xcb_atom_t type, std::uint8_t format) {
        if (format != 8) {
            return Intake::Reject;
        }
        if (type == XCB_ATOM_STRING) {
            return Intake::Latin1;
        }
        return type == atoms_.utf8String ? Intake::Raw : Intake::Reject;
    };
    for (const xcb_atom_t target : {atoms_.utf8String, xcb_atom_t{XCB_ATOM_STRING}}) {
        xcb_atom_t type = XCB_NONE;
        std::string bytes;
        const Outcome outcome = conversion.Convert(target, oldText, type, bytes);
        switch (outcome) {
        case Outcome::Answered:
            // No call to Decoded is needed: the intake lets in only UTF8_STRING bytes and Latin-1
            // already re-encoded.
            return Answered(std::move(bytes), target == XCB_ATOM_STRING ? "STRING (unlisted)"
                                                                        : "UTF8_STRING (unlisted)");
        // Here a wrong type also moves on to the next target, as nothing the owner said promised
        // text; the continue is the loop's, not the switch's.
        case Outcome::Refused:
        case Outcome::WrongType:
            continue;
        case Outcome::Stopped:
            return std::nullopt;
        default:
            // Half a text must never pass for the whole one.
            return UnreadableFor(outcome);
        }
    }
    // Xwayland's bridge refuses everything while the Wayland clipboard is empty, and a window
    // without the focus; the window reads again at its first focus where that matters.
    return NoText("its owner keeps no list and declined UTF8_STRING and STRING");
}

// Looks up the names of atoms not yet in the table, sending all requests before waiting for the
// first reply. The table is kept for the session's life, so later reads ask only about new atoms.
void XcbClipboardSession::Classify(std::span<const xcb_atom_t> atoms) {
    std::vector<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
    for (const xcb_atom_t atom : atoms) {
        if (!targets_.contains(atom)) {
            // Entered before the name is known, for two reasons: a repeat within the same list is
            // not asked about twice, and an atom whose lookup fails stays as not text.
            targets_.emplace(atom, TextTarget::None);
            asked.emplace_back(atom, xcb_get_atom_name(connection_.get(), atom));
        }
    }
    for (const auto& [atom, cookie] : asked) {
        const XcbReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(connection_.get(), cookie, nullptr));
        if (reply) {
            // The name in the reply has no closing NUL, hence the explicit length. The view points
            // into the reply, which lives until the end of this pass.
            targets_[atom] = TextTargetOfName(std::string_view(
                xcb_get_atom_name_name(reply.get()),
                static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))));
        }
    }
}

// Classify enters every atom it is given, even when the lookup fails, so at() finds it.
TextTarget XcbClipboardSession::TargetOf(xcb_atom_t atom) {
    if (!targets_.contains(atom)) {
        Classify(std::span<const xcb_atom_t>(&atom, 1));
    }
    return targets_.at(atom);
}

// The conversion already gave UTF-8 for UTF-8 and Latin-1 answers.
std::optional<std::string> XcbClipboardSession::Decoded(xcb_atom_t type, std::string bytes) {
    if (bytes.empty()) {
        return bytes;
    }
    switch (TargetOf(type)) {
    case TextTarget::CompoundText: {
        std::optional<std::string> utf8 = CompoundTextToUtf8(std::move(bytes));
        // The intake counted the bytes before this conversion, which can make them grow, so the
        // limit is checked again on the result.
        if (utf8 && utf8->size() > MaxClipboardTextBytes) {
            return std::nullopt;
        }
        return utf8;
    }
    case TextTarget::PlainMime: {
        // No charset named: UTF-8 when it reads as such, else the X default, Latin-1.
        if (IsWellFormedUtf8(bytes)) {
            return bytes;
        }
        // A lone byte E9, for example, is not valid UTF-8; taken as Latin-1 it is é and becomes C3
        // A9.
        std::string utf8;
        AppendLatin1AsUtf8(utf8, bytes);
        return utf8;
    }
    default:
        return bytes;
    }
}

} // namespace quorvel
