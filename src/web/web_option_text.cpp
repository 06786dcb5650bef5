/*
 * Parses and checks option text for web link checks: lists of accepted HTTP statuses, ages with a
 * unit suffix, and request header lines. Each refusal is an Error that quotes the whole input and
 * adds a hint, built by a local refuse lambda or a prepared value. TrimBlanks, Number and
 * HttpStatus build on each other: blanks are trimmed, then only a bounded run of digits is read,
 * then the 100 to 599 range is applied.
 */
#include "web/web_option_text.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace quorvel::web {
namespace {

// Strips only spaces and tabs, and only at the ends; inner blanks stay, so "200 300" later fails
// as a number.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

/// Digits only, at most `max`.
std::optional<std::int64_t> Number(std::string_view text, std::int64_t max) {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps value at most max before the next multiply, so a bound far
    // below the int64 limit never overflows; "0200000000000000000000" is refused at its fifth
    // digit, 2000. Leading zeros pass, so "0200" reads as 200.
    if (value > max) return std::nullopt;
  }
  return value;
}

std::optional<int> HttpStatus(std::string_view text) {
  const auto number = Number(TrimBlanks(text), 599);
  // Number already caps the value at 599; this refuses 0 to 99, such as "99".
  if (!number || *number < 100) return std::nullopt;
  return static_cast<int>(*number);
}

bool IsTokenCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

}  // namespace

Result<AcceptedStatuses> AcceptedStatuses::Parse(std::string_view text) {
  const auto refuse = [&text](std::string why) {
    return Error{"not a list of HTTP statuses: \"" + std::string(text) + "\"", std::move(why)};
  };
  AcceptedStatuses accepted;
  // The default constructor seeds 200-299, and clearing it keeps that range out of the parsed
  // list.
  accepted.ranges_.clear();
  std::size_t at = 0;
  // Using <= visits one more item after a final comma, so "" and "200," each end with an empty
  // item, which HttpStatus refuses.
  while (at <= text.size()) {
    // On the last item find gives npos, which min turns into the end of the text.
    const std::size_t end = std::min(text.find(',', at), text.size());
    const std::string_view item = text.substr(at, end - at);
    const std::size_t dash = item.find('-');
    // With no dash, substr(0, npos) is the whole item and last equals first; "200-" and "-299"
    // leave one side empty and are refused.
    const auto first = HttpStatus(item.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : HttpStatus(item.substr(dash + 1));
    if (!first || !last) {
      return refuse("each item is a status from 100 to 599 or a range such as 200-299");
    }
    // An equal pair such as 429-429 is kept, and Text later writes it as "429".
    if (*first > *last) return refuse("the range " + std::string(TrimBlanks(item)) + " is empty");
    accepted.ranges_.emplace_back(*first, *last);
    // Skips the comma; after the last item this is size() + 1, which ends the loop.
    at = end + 1;
  }
  return accepted;
}

bool AcceptedStatuses::Accepts(int http_status) const {
  // True when any stored inclusive range holds the status; ranges may overlap and are not merged.
  return std::any_of(ranges_.begin(), ranges_.end(), [http_status](const auto& range) {
    return http_status >= range.first && http_status <= range.second;
  });
}

std::string AcceptedStatuses::Text() const {
  std::string text;
  for (const auto& [first, last] : ranges_) {
    if (!text.empty()) text += ',';
    text += std::to_string(first);
    // A single status is stored as the pair (n, n), so it is written without a dash.
    if (last != first) text += '-' + std::to_string(last);
  }
  return text;
}

Result<std::chrono::seconds> ParseAge(std::string_view text) {
  const Error refused{"not an age: \"" + std::string(text) + "\"",
                      "a whole number with s, m, h, d or w after it, such as 1d"};
  std::int64_t unit = 1;
  std::string_view digits = text;
  if (!digits.empty()) {
    // The last character picks the unit; any other character, a digit included, sets unit 0 and
    // stays part of the number.
    switch (digits.back()) {
      case 's':
        break;
      case 'm':
        unit = 60;
        break;
      case 'h':
        unit = 3600;
        break;
      case 'd':
        unit = 86'400;
        break;
      case 'w':
        unit = 7 * 86'400;
        break;
      default:
        unit = 0;
        break;
    }
    if (unit != 0) digits.remove_suffix(1);
    // Puts back the seconds unit after a bare number or an unknown suffix; in "1y" the y is still
    // among the digits, so Number refuses it.
    unit = std::max<std::int64_t>(unit, 1);
  }
  // Ten thousand years is as good as forever, and nothing overflows.
  const auto number = Number(digits, std::int64_t{10'000} * 366 * 86'400 / unit);
  if (!number) return refused;
  // The bound is 316,224,000,000 seconds divided by unit, so number times unit stays within it;
  // "2w" has unit 604,800 and gives 1,209,600 seconds.
  return std::chrono::seconds(*number * unit);
}

Status CheckHeaderLine(std::string_view line) {
  const auto refuse = [&line](std::string why) {
    return Error{"not a header: \"" + std::string(line) + "\"", std::move(why)};
  };
  const std::size_t colon = line.find(':');
  // A line without a colon, or with nothing before it, is refused.
  if (colon == std::string_view::npos || colon == 0) return refuse("write it as 'Name: value'");
  const std::string_view name = line.substr(0, colon);
  // Space is not a token character, so "Bad Name: x" fails here.
  if (!std::all_of(name.begin(), name.end(), IsTokenCharacter)) {
    return refuse("a header's name is letters, digits and !#$%&'*+-.^_`|~ only");
  }
  const std::string_view value = line.substr(colon + 1);
  // The value is not trimmed and may be empty, as in "X-Empty:". The unsigned cast lets bytes
  // above 0x7f pass rather than read as negative, and tab is the only control character allowed.
  if (std::any_of(value.begin(), value.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
      })) {
    return refuse("a header's value holds no line breaks or other control characters");
  }
  return {};
}

}  // namespace quorvel::web
