#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

/// An attribute value's text as the page means it: every character
/// reference decoded as a browser decodes it inside an attribute value
/// (all named references of HTML, `&#NN;` and `&#xHH;` with or without the
/// `;`), NUL as U+FFFD. A legacy name without `;` (`&copy`, `&amp`) followed
/// by `=` or a letter or digit stays as written, as it does in a browser.
std::string DecodeCharacterReferences(std::string_view text);

/// The same, also giving for each byte of the result the offset in `text`
/// of the reference or character it came from.
std::string DecodeCharacterReferences(std::string_view text, std::vector<std::uint32_t>* origins);

}  // namespace quorvel
