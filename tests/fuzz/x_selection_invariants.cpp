/*
 * Runs one input through three independent checks of the selection converters, each giving the
 * first broken rule in words or an empty text. The expected results come from elsewhere than the
 * code under test: a plain UTF-8 table, a small reverse conversion, or the input itself. The chunk
 * check also uses the input to choose where a transfer is cut.
 */
#include "tests/fuzz/x_selection_invariants.h"

#include "platform/xcb/chunk_mapping.h"
#include "platform/xcb/compound_text.h"
#include "platform/xcb/latin1_to_utf8.h"
#include "platform/xcb/utf8_validity.h"
#include "tests/fuzz/utf8_reference.h"

#include <cstdlib>
#include <optional>

namespace quorvel::fuzz {
namespace {

// The code points of a UTF-8 text made of U+0000..U+00FF only, as bytes; nothing otherwise.
std::optional<std::string> AsLatin1(std::string_view utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes.push_back(static_cast<char>(lead));
        } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
            // The two low bits of the lead and the six of the next byte make up the value: 0xC3
            // 0xA9 gives 0xC0 | 0x29 = 0xE9. The next byte is not checked here, so the caller
            // tests the text against the table first.
            const auto next = static_cast<unsigned char>(utf8[++i]);
            bytes.push_back(static_cast<char>(((lead & 0x03U) << 6) | (next & 0x3FU)));
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

std::string CheckValidity(std::string_view input) {
    return IsWellFormedUtf8(input) == IsUtf8ByTheTable(input)
               ? std::string()
               : "IsWellFormedUtf8 disagrees with the table of well-formed sequences";
}

std::string CheckLatin1AndChunks(std::string_view input) {
    std::string whole;
    AppendLatin1AsUtf8(whole, input);
    if (!IsUtf8ByTheTable(whole) || AsLatin1(whole) != std::string(input)) {
        return "Latin-1 did not become UTF-8 that reads back as the same bytes";
    }
    // Chunk lengths from the first part, the transfer's bytes from the second.
    const TwoParts parts = SplitInput(input);
    ChunkMapping raw;
    ChunkMapping converted;
    std::string_view rest = parts.second;
    std::size_t lengthAt = 0;
    while (!rest.empty()) {
        // The 1 added keeps a zero byte from giving an empty chunk, on which the loop would not
        // end. Lengths run from 1 to 9436; a byte of 2 gives 75. The length bytes are used again
        // from the start when they run out.
        const std::size_t length =
            parts.first.empty()
                ? rest.size()
                : 1 + static_cast<unsigned char>(parts.first[lengthAt++ % parts.first.size()]) *
                          37U;
        const std::string_view chunk = rest.substr(0, length);
        rest.remove_prefix(chunk.size());
        raw.Append(chunk);
        std::string piece;
        AppendLatin1AsUtf8(piece, chunk);
        converted.Append(piece);
    }
    // The text already there shows that MoveInto appends and does not overwrite.
    std::string gathered = "kept:";
    raw.MoveInto(gathered);
    if (gathered != "kept:" + std::string(parts.second) || raw.Size() != 0) {
        return "the chunk mapping did not give back the chunks as they went in";
    }
    std::string joined;
    converted.MoveInto(joined);
    std::string expected;
    AppendLatin1AsUtf8(expected, parts.second);
    if (joined != expected) {
        return "Latin-1 converted chunk by chunk differs from the whole converted at once";
    }
    return {};
}

std::string CheckCompoundText(std::string_view input) {
    if (std::getenv("DISPLAY") == nullptr || input.empty() ||
        static_cast<unsigned char>(input[0]) % 4 != 0) {
        return {}; // a display connection per call: only a quarter of the inputs
    }
    const std::optional<std::string> utf8 = CompoundTextToUtf8(std::string(input));
    // A refused conversion breaks no rule.
    if (!utf8) {
        return {};
    }
    if (!IsUtf8ByTheTable(*utf8)) {
        return "COMPOUND_TEXT was converted into bytes that are not UTF-8";
    }
    bool plain = true;
    for (const char c : input) {
        plain = plain && ((c >= 0x20 && c < 0x7F) || c == '\n' || c == '\t');
    }
    if (plain && *utf8 != input) {
        return "plain ASCII COMPOUND_TEXT did not come through unchanged";
    }
    return {};
}

} // namespace

std::string BrokenXSelectionInvariant(std::string_view input) {
    // The first broken rule ends the run, so the check that may open a display connection comes
    // last.
    for (const auto check : {CheckValidity, CheckLatin1AndChunks, CheckCompoundText}) {
        if (std::string broken = check(input); !broken.empty()) {
            return broken;
        }
    }
    return {};
}

} // namespace quorvel::fuzz
