/*
 * Provides path, case and number helpers. Paths are split at the index just past the last '/', and
 * the case-insensitive comparisons go through LowerAscii byte by byte. Numbers are read in stages:
 * Packed drops blanks, RadixValue takes "&H" and "&O" forms, and otherwise DecimalValue scans the
 * longest run of sign, digits, fraction and exponent and converts only that run, so trailing text
 * is ignored. LeadingNumber then rounds down and clamps into long long.
 */
#include "foundation/text_utils.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace quorvel {
namespace {

// 0 when there is no '/', so FolderOf and FileTitle split any text into two parts that join back
// to it.
std::string_view::size_type TailStart(std::string_view text) {
  const auto slash = text.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// NaN gives 0; values at or above 2^63 give the maximum and values below -2^63 the minimum, so the
// cast never sees an out-of-range value; an overflowing exponent's infinity becomes the maximum.
long long ClampToLongLong(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double, whereas LLONG_MAX is not.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return std::numeric_limits<long long>::max();
  if (value < -kLimit) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

// from_chars stops at the first character that is not a digit of the radix, so hexadecimal "1FZ"
// reads 31; no digit at all gives 0, and values past the unsigned range or above LLONG_MAX give
// the maximum.
long long RadixNumber(std::string_view digits, int radix) {
  unsigned long long value = 0;
  const auto [end, ec] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, radix);
  if (end == digits.data()) return 0;
  if (ec == std::errc::result_out_of_range) return std::numeric_limits<long long>::max();
  return value > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
             ? std::numeric_limits<long long>::max()
             : static_cast<long long>(value);
}

}  // namespace

// trimmed is the length without trailing spaces. When that part ends in '/', the spaces stay
// ("web/  " is kept); otherwise they are cut before the slash is added ("web  " gives "web/", "
// " gives "/").
void AddTrailingSlash(std::string& path) {
  const auto last = path.find_last_not_of(' ');
  const auto trimmed = last == std::string::npos ? 0 : last + 1;
  if (trimmed > 0 && path[trimmed - 1] == '/') return;
  path.resize(trimmed);
  path += '/';
}

// A path of only slashes keeps its first character, so "//" gives "/"; the empty path stays empty.
std::string WithoutTrailingSlashes(std::string_view path) {
  const auto last = path.find_last_not_of('/');
  return std::string(last == std::string_view::npos ? path.substr(0, 1) : path.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string FileTitle(std::string_view path) { return std::string(path.substr(TailStart(path))); }

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, TailStart(path))); }

std::string SplitAtDot(std::string_view name, std::string* rest) {
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  if (rest != nullptr) *rest = std::string(name.substr(dot + 1));
  return std::string(name.substr(0, dot));
}

void ReplaceFirst(std::string_view find, std::string_view replacement, std::string& target) {
  // An empty `find` would match at 0 and insert the replacement at the front.
  if (find.empty()) return;
  const auto at = target.find(find);
  if (at != std::string::npos) target.replace(at, find.size(), replacement);
}

bool StartsWithIgnoreCaseAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoreCaseAscii(text.substr(0, prefix.size()), prefix);
}

std::string ToLowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = LowerAscii(c);
  return result;
}

std::string ToUpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::string_view::size_type i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::string_view::size_type FindIgnoreCaseAscii(std::string_view haystack,
                                                std::string_view needle) {
  // An empty needle matches at 0; every start position is tried in turn.
  if (needle.size() > haystack.size()) return std::string_view::npos;
  for (std::string_view::size_type at = 0; at + needle.size() <= haystack.size(); ++at) {
    if (EqualsIgnoreCaseAscii(haystack.substr(at, needle.size()), needle)) return at;
  }
  return std::string_view::npos;
}

namespace {

/// The text of a typed number: blanks anywhere in it are dropped, as stored
/// limits were always read past them ("1 024" is 1024).
std::string Packed(std::string_view text) {
  std::string packed;
  for (char c : text) {
    // Only space, tab and line feed are dropped, inside digits too: "1 024" becomes "1024".
    if (c != ' ' && c != '\t' && c != '\n') packed += c;
  }
  return packed;
}

/// The value of "&H..." (hexadecimal) or "&O..." (octal); nullopt for other text.
std::optional<long long> RadixValue(std::string_view packed) {
  // At least one character must follow the marker, so "&H" alone goes on to DecimalValue, which
  // reads it as 0.
  if (packed.size() > 2 && packed[0] == '&') {
    const char kind = UpperAscii(packed[1]);
    if (kind == 'H') return RadixNumber(packed.substr(2), 16);
    if (kind == 'O') return RadixNumber(packed.substr(2), 8);
  }
  return std::nullopt;
}

// Takes the text by value because a 'D' exponent letter is rewritten in place.
double DecimalValue(std::string packed) {
  std::string::size_type end = 0;
  if (end < packed.size() && (packed[end] == '+' || packed[end] == '-')) ++end;
  const auto digits_start = end;
  while (end < packed.size() && IsDigit(packed[end])) ++end;
  if (end < packed.size() && packed[end] == '.') {
    ++end;
    while (end < packed.size() && IsDigit(packed[end])) ++end;
  }
  // No digits, or a lone '.', gives 0; ".5" passes on and reads as 0.5.
  if (end == digits_start || (end == digits_start + 1 && packed[digits_start] == '.')) return 0;
  bool tiny_when_out_of_range = false;
  // An exponent may be written with D as well as E, as older tools wrote it.
  if (end < packed.size() && (UpperAscii(packed[end]) == 'E' || UpperAscii(packed[end]) == 'D')) {
    auto exponent_end = end + 1;
    if (exponent_end < packed.size() &&
        (packed[exponent_end] == '+' || packed[exponent_end] == '-')) {
      ++exponent_end;
    }
    const auto exponent_digits = exponent_end;
    while (exponent_end < packed.size() && IsDigit(packed[exponent_end])) ++exponent_end;
    // An exponent letter without digits is left out of the run, so "5e" reads as 5. With digits,
    // the letter becomes 'e' for from_chars ("2D2" reads as 200), and a '-' before the digits
    // marks an out-of-range result as underflow.
    if (exponent_end > exponent_digits) {
      tiny_when_out_of_range = packed[exponent_digits - 1] == '-';
      packed[end] = 'e';
      end = exponent_end;
    }
  }

  // from_chars rejects a leading '+'.
  const auto number_start = packed[0] == '+' ? 1 : 0;
  double value = 0;
  const auto [ignored, ec] =
      std::from_chars(packed.data() + number_start, packed.data() + end, value);
  // from_chars leaves value unchanged when out of range, so the result is set here: 0 for
  // "1e-999", otherwise infinity with the text's sign.
  if (ec == std::errc::result_out_of_range) {
    const double huge = std::numeric_limits<double>::infinity();
    value = tiny_when_out_of_range ? 0.0 : (packed[0] == '-' ? -huge : huge);
  }
  return value;
}

}  // namespace

double LeadingValue(std::string_view text) {
  std::string packed = Packed(text);
  if (const std::optional<long long> radix = RadixValue(packed)) {
    return static_cast<double>(*radix);
  }
  return DecimalValue(std::move(packed));
}

long long LeadingNumber(std::string_view text) {
  std::string packed = Packed(text);
  // A radix value is already whole and within range, so it skips the rounding.
  if (const std::optional<long long> radix = RadixValue(packed)) return *radix;
  // Rounded down, so comparing the result with a whole size keeps the outcome
  // a comparison with the fractional value would have.
  return ClampToLongLong(std::floor(DecimalValue(std::move(packed))));
}

}  // namespace quorvel
