/*
 * Text helpers for the report formats. They repair bytes into valid UTF-8, quote JSON strings with
 * a fast path for plain ASCII, dump JSON on one spaced line, escape XML, flatten text to one line
 * and percent-encode file paths for URLs. ValidUtf8 underlies both the XML escaping and the
 * any_bytes JSON path.
 */
#include "reports/report_text.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace quorvel::reports {

namespace {

/// Length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  // Lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF fall through to 0, and so do lone continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    // The first continuation byte's bounds keep four-byte forms between U+10000 and U+10FFFF.
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid.
  if (i + n > s.size()) return 0;
  // Only the first continuation byte has a narrowed range; each later one may be any of 0x80 to
  // 0xBF.
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return n;
}

// Writes JSON on one line with ", " and ": " as separators and keeps ordered_json's key order;
// scalars use the library's dump.
void AppendSpaced(const nlohmann::ordered_json& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, item] : value.items()) {
      if (!first) out += ", ";
      first = false;
      out += nlohmann::ordered_json(key).dump();
      out += ": ";
      AppendSpaced(item, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    bool first = true;
    for (const auto& item : value) {
      if (!first) out += ", ";
      first = false;
      AppendSpaced(item, out);
    }
    out += ']';
  } else {
    out += value.dump();
  }
}

}  // namespace

std::string ValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = Utf8SequenceAt(bytes, i);
    if (n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
      continue;
    }
    // A byte that starts no valid sequence is read as Latin-1 and written as its two-byte UTF-8
    // form, so 0xE9 becomes C3 A9. The output is always valid and never shorter than the input.
    const auto c = static_cast<unsigned char>(bytes[i++]);
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

namespace {

bool PlainJsonText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    // Only printable ASCII other than the quote and the backslash can be written without escapes.
    return u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
  });
}

}  // namespace

std::string JsonQuoted(std::string_view text) {
  // Most texts need no escapes; the library does the rest.
  if (PlainJsonText(text)) return '"' + std::string(text) + '"';
  // Any other text goes through the library's string dump, which does the escaping.
  return nlohmann::ordered_json(std::string(text)).dump();
}

void AppendJsonQuoted(std::string_view text, std::string& out, bool any_bytes) {
  if (PlainJsonText(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  // With any_bytes, the text is repaired to valid UTF-8 first; without it, the text goes to the
  // library unchanged.
  out += JsonQuoted(any_bytes ? ValidUtf8(text) : std::string(text));
}

std::string SpacedJson(const nlohmann::ordered_json& value) {
  std::string out;
  AppendSpaced(value, out);
  return out;
}

std::string XmlText(std::string_view text) {
  // Repairing first means every byte below belongs to valid UTF-8, so the non-character test can
  // look at whole sequences.
  const std::string valid = ValidUtf8(text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const char c = valid[i];
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      case '\'':
        out += "&apos;";
        continue;
      case '\t':
        out += "&#9;";
        continue;
      case '\n':
        // Tab, newline and carriage return become character references, so attribute values keep
        // them.
        out += "&#10;";
        continue;
      case '\r':
        out += "&#13;";
        continue;
      default:
        break;
    }
    // XML 1.0 has no way to write the other controls, U+FFFE or U+FFFF, not
    // even as references: they are spelled out, so the text still says
    // what was there. The valid UTF-8 holds no surrogates.
    const bool non_character = u == 0xEF && i + 2 < valid.size() &&
                               static_cast<unsigned char>(valid[i + 1]) == 0xBF &&
                               (static_cast<unsigned char>(valid[i + 2]) & 0xFE) == 0xBE;
    if (u < 0x20 || non_character) {
      const unsigned code =
          non_character ? 0xFFFEu | (static_cast<unsigned char>(valid[i + 2]) & 1u) : u;
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04X", code);
      out += escaped.data();
      // Skips the two remaining bytes of the non-character.
      if (non_character) i += 2;
      continue;
    }
    out += c;
  }
  return out;
}

std::string OneLine(std::string text) {
  // Tabs and line breaks become spaces one for one, so the length is unchanged.
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

std::string FileUrl(std::string_view absolute_path) { return "file://" + UriPath(absolute_path); }

std::string UriPath(std::string_view path) {
  std::string out;
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    // Only unreserved URI characters and the slash are kept. Every other byte, including each byte
    // of a multibyte character, becomes %XX, so a space becomes %20.
    const bool keep = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                      c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (keep) {
      out += c;
    } else {
      std::array<char, 4> escaped{};
      // Four chars hold "%XX" and its terminator.
      std::snprintf(escaped.data(), escaped.size(), "%%%02X", static_cast<unsigned>(u));
      out += escaped.data();
    }
  }
  return out;
}

}  // namespace quorvel::reports
