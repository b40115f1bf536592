#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::host {

// The kinds a JSON value can be; only strings keep their content here.
enum class JsonKind { Null, Boolean, Number, String, Array, Object };

struct JsonMember {
    std::string name;
    JsonKind kind = JsonKind::Null;
    std::string text; // the decoded UTF-8 content when kind is String
};

// The top-level members of a JSON object, in their order.
struct JsonObject {
    std::vector<JsonMember> members;
    const JsonMember* Find(std::string_view name) const;
};

struct JsonReadResult {
    std::optional<JsonObject> object; // set when the whole input was one valid JSON object
    std::string error;                // why not, otherwise
};

// Reads a complete JSON text (RFC 8259) whose value must be an object. Nested values are
// checked and skipped; a name given twice at the top level is refused, since the two readings
// of such a message would disagree.
JsonReadResult ReadJsonObject(std::string_view input);

} // namespace quorvel::host
