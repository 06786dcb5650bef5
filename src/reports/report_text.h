#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace quorvel::reports {

/// `bytes` as valid UTF-8: well-formed UTF-8 sequences stay, every other
/// byte is read as Latin-1 (so 0xE9 becomes "é").
std::string ValidUtf8(std::string_view bytes);

/// A JSON document in the program's one-line form: ", " between members and
/// items, ": " after keys, members in the order they were added.
std::string SpacedJson(const nlohmann::ordered_json& value);

/// `text` (valid UTF-8) as a JSON string with its quotes.
std::string JsonQuoted(std::string_view text);

/// Appends JsonQuoted(text), or JsonQuoted(ValidUtf8(text)) when `any_bytes`,
/// to `out`. Printable ASCII, the usual case, is copied as it stands.
void AppendJsonQuoted(std::string_view text, std::string& out, bool any_bytes = false);

/// `text` made safe inside XML attribute values and text: valid UTF-8,
/// markup characters escaped, and each character XML 1.0 forbids (controls
/// other than tab, LF and CR, U+FFFE, U+FFFF) written as the text
/// "\uXXXX".
std::string XmlText(std::string_view text);

/// `text` with tabs and line breaks made blanks, so it stays on one line.
std::string OneLine(std::string text);

/// A "file://" URL of an absolute path, with everything but unreserved
/// characters and '/' percent-encoded.
std::string FileUrl(std::string_view absolute_path);

/// `path` as the path of a URI: everything but unreserved characters and
/// '/' percent-encoded.
std::string UriPath(std::string_view path);

}  // namespace quorvel::reports
