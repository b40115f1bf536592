/*
 * Checks a whole JSON text in one forward pass by recursive descent and keeps just the members of
 * its outermost object. ReadTopObject starts the pass, ReadObject and ReadArray call ReadValue for
 * what they hold, and ReadValue picks a method by the first character and may lead back to them.
 * All of them share one position in the input and one error text. A false return means that the
 * error is set and must be passed straight up, since the position may be left in the middle of a
 * token.
 */
#include "browser/host/json_reader.h"

#include <cstdint>

namespace quorvel::host {
namespace {

// Deep enough for any message the extension sends; bounded so that a hostile nesting cannot
// exhaust the stack.
constexpr int MaxDepth = 64;

// Holds a view, so the input must outlive the reader. A reader serves one pass: neither the
// position nor the error is ever reset.
class Reader final {
public:
    explicit Reader(std::string_view input) : input_(input) {}

    JsonReadResult ReadTopObject() {
        JsonReadResult result;
        SkipSpace();
        if (!More() || Peek() != '{') {
            result.error = "the message is not a JSON object";
            return result;
        }
        JsonObject object;
        if (!ReadObject(0, &object)) {
            result.error = error_;
            return result;
        }
        SkipSpace();
        // Whitespace may follow the object, but anything else is refused, so `{} {}` fails here.
        if (More()) {
            result.error = "text after the JSON object";
            return result;
        }
        result.object = std::move(object);
        return result;
    }

private:
    bool More() const { return at_ < input_.size(); }
    // Does no bounds check: callers must have seen More() return true first.
    char Peek() const { return input_[at_]; }

    bool Fail(const char* why) {
        // The first failure wins, so the reported byte is where the trouble was found, even if a
        // caller fails again on the way up.
        if (error_.empty()) {
            error_ = std::string(why) + " at byte " + std::to_string(at_);
        }
        return false;
    }

    void SkipSpace() {
        while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
            ++at_;
        }
    }

    bool Expect(char c) {
        SkipSpace();
        if (!More() || Peek() != c) {
            return Fail((std::string("expected '") + c + "'").c_str());
        }
        ++at_;
        return true;
    }

    // Reads an object; with `top` set, keeps its members.
    bool ReadObject(int depth, JsonObject* top) {
        // The outermost object has depth 0 and each nested object or array adds one, so 64 levels
        // pass and the 65th is refused. Arrays count against the same limit.
        if (depth >= MaxDepth) {
            return Fail("nested too deeply");
        }
        ++at_; // '{'
        SkipSpace();
        if (More() && Peek() == '}') {
            ++at_;
            return true;
        }
        while (true) {
            // A comma leads back here, where a name is required; this is what refuses the trailing
            // comma in `{"a":1,}`.
            SkipSpace();
            if (!More() || Peek() != '"') {
                return Fail("expected a member name");
            }
            std::string name;
            if (!ReadString(&name) || !Expect(':')) {
                return false;
            }
            JsonMember member;
            member.name = std::move(name);
            if (!ReadValue(depth + 1, &member)) {
                return false;
            }
            // Nested objects come with a null `top`: their members are read for their form and
            // then dropped, and repeated names in them are not looked for.
            if (top != nullptr) {
                if (top->Find(member.name) != nullptr) {
                    return Fail("a member name given twice");
                }
                top->members.push_back(std::move(member));
            }
            SkipSpace();
            if (More() && Peek() == ',') {
                ++at_;
                continue;
            }
            // Neither a comma nor the end of the input is right here without a closing brace, so
            // Expect either steps over the brace or reports what was wanted.
            return Expect('}');
        }
    }

    bool ReadArray(int depth) {
        if (depth >= MaxDepth) {
            return Fail("nested too deeply");
        }
        ++at_; // '['
        SkipSpace();
        if (More() && Peek() == ']') {
            ++at_;
            return true;
        }
        while (true) {
            // Elements need somewhere to put their kind and text, but nothing of them is kept. A
            // fresh one each round stops the strings from piling up, as ReadString appends.
            JsonMember ignored;
            if (!ReadValue(depth + 1, &ignored)) {
                return false;
            }
            SkipSpace();
            if (More() && Peek() == ',') {
                ++at_;
                continue;
            }
            return Expect(']');
        }
    }

    bool ReadValue(int depth, JsonMember* into) {
        SkipSpace();
        if (!More()) {
            return Fail("expected a value");
        }
        switch (Peek()) {
        case '{':
            into->kind = JsonKind::Object;
            // The null `top` is what limits the kept members to the outermost object.
            return ReadObject(depth, nullptr);
        case '[':
            into->kind = JsonKind::Array;
            return ReadArray(depth);
        case '"':
            into->kind = JsonKind::String;
            return ReadString(&into->text);
        case 't':
            into->kind = JsonKind::Boolean;
            return ReadWord("true");
        case 'f':
            into->kind = JsonKind::Boolean;
            return ReadWord("false");
        case 'n':
            into->kind = JsonKind::Null;
            return ReadWord("null");
        // Any other character lands here too; ReadNumber turns it down with "expected a value",
        // which also covers `[1,]`, where a bracket stands in place of an element.
        default:
            into->kind = JsonKind::Number;
            return ReadNumber();
        }
    }

    bool ReadWord(std::string_view word) {
        // substr cuts off at the end of the input, so a short "tru" compares unequal instead of
        // being read past its end. For "nullx" the word passes, and the caller then fails on the
        // x.
        if (input_.substr(at_, word.size()) != word) {
            return Fail("unknown word");
        }
        at_ += word.size();
        return true;
    }

    // Steps over a run of digits and tells whether there was at least one.
    bool Digits() {
        const std::size_t from = at_;
        while (More() && Peek() >= '0' && Peek() <= '9') {
            ++at_;
        }
        return at_ > from;
    }

    bool ReadNumber() {
        if (More() && Peek() == '-') {
            ++at_;
        }
        // A leading zero stands alone: in "01" only the 0 is taken, and the caller then finds the
        // 1 where a comma or a closing bracket should be.
        if (More() && Peek() == '0') {
            ++at_;
        } else if (!Digits()) {
            return Fail("expected a value");
        }
        if (More() && Peek() == '.') {
            ++at_;
            if (!Digits()) {
                return Fail("expected digits after the point");
            }
        }
        if (More() && (Peek() == 'e' || Peek() == 'E')) {
            ++at_;
            if (More() && (Peek() == '+' || Peek() == '-')) {
                ++at_;
            }
            if (!Digits()) {
                return Fail("expected digits in the exponent");
            }
        }
        return true;
    }

    bool ReadHex4(std::uint32_t* value) {
        if (at_ + 4 > input_.size()) {
            return Fail("a short \\u escape");
        }
        *value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = input_[at_++];
            std::uint32_t digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<std::uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<std::uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<std::uint32_t>(c - 'A' + 10);
            } else {
                return Fail("a bad \\u escape");
            }
            *value = *value * 16 + digit;
        }
        return true;
    }

    // Writes the code in one to four bytes by its size: 0xE9 takes two, 0xC0 | 0x03 = 0xC3 and
    // 0x80 | 0x29 = 0xA9. Callers must rule out surrogates first, as they are not checked here.
    static void AppendUtf8(std::uint32_t code, std::string* out) {
        if (code < 0x80) {
            out->push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (code >> 6)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (code >> 12)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (code >> 18)));
            out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // Expects the position just past the backslash.
    bool ReadEscape(std::string* out) {
        if (!More()) {
            return Fail("an unterminated string");
        }
        const char c = input_[at_++];
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out->push_back(c);
            return true;
        case 'b':
            out->push_back('\b');
            return true;
        case 'f':
            out->push_back('\f');
            return true;
        case 'n':
            out->push_back('\n');
            return true;
        case 'r':
            out->push_back('\r');
            return true;
        case 't':
            out->push_back('\t');
            return true;
        case 'u':
            break;
        default:
            return Fail("an unknown escape");
        }
        std::uint32_t code = 0;
        if (!ReadHex4(&code)) {
            return false;
        }
        // A low surrogate means something only as the second half of a pair, which is read below
        // together with its first half.
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return Fail("a lone low surrogate");
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (input_.substr(at_, 2) != "\\u") {
                return Fail("a lone high surrogate");
            }
            at_ += 2;
            if (!ReadHex4(&low)) {
                return false;
            }
            if (low < 0xDC00 || low > 0xDFFF) {
                return Fail("a lone high surrogate");
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(code, out);
        return true;
    }

    // One UTF-8 sequence copied as it is, checked for its form (no overlong forms, no
    // surrogates, nothing past U+10FFFF).
    bool CopyUtf8(std::string* out) {
        const auto lead = static_cast<unsigned char>(input_[at_]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t least = 0;
        // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upwards would pass U+10FFFF, so
        // these ranges leave them out, along with stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
            least = 0x10000;
        } else {
            return Fail("text that is not UTF-8");
        }
        if (at_ + length > input_.size()) {
            return Fail("text that is not UTF-8");
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(input_[at_ + i]);
            if ((next & 0xC0u) != 0x80u) {
                return Fail("text that is not UTF-8");
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // The lead byte alone cannot settle everything: E0 80 AF decodes to 0x2F, below the least
        // 0x800 for three bytes; ED A0 80 is the surrogate 0xD800; F4 90 80 80 is 0x110000.
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return Fail("text that is not UTF-8");
        }
        out->append(input_.substr(at_, length));
        at_ += length;
        return true;
    }

    // Appends the decoded content to `out`, which callers pass in empty, and leaves the position
    // after the closing quote. The position must be on the opening quote at the start.
    bool ReadString(std::string* out) {
        ++at_; // '"'
        while (More()) {
            // Unsigned, so that bytes from 0x80 up reach CopyUtf8 instead of comparing as negative
            // control characters.
            const auto c = static_cast<unsigned char>(Peek());
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\') {
                ++at_;
                if (!ReadEscape(out)) {
                    return false;
                }
            } else if (c < 0x20) {
                return Fail("a control character in a string");
            } else if (c < 0x80) {
                out->push_back(static_cast<char>(c));
                ++at_;
            } else if (!CopyUtf8(out)) {
                return false;
            }
        }
        return Fail("an unterminated string");
    }

    std::string_view input_;
    std::size_t at_ = 0;
    std::string error_;
};

} // namespace

// The pointer leads into `members` and holds only while the object lives and its members are not
// changed. Names match byte for byte, after their escapes were decoded.
const JsonMember* JsonObject::Find(std::string_view name) const {
    for (const JsonMember& member : members) {
        if (member.name == name) {
            return &member;
        }
    }
    return nullptr;
}

// The result owns its strings, so the input may go away once this returns.
JsonReadResult ReadJsonObject(std::string_view input) {
    return Reader(input).ReadTopObject();
}

} // namespace quorvel::host
