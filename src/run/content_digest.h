#pragma once

#include <cstdint>
#include <string_view>

namespace quorvel::run {

/// A 64-bit digest of `bytes`: texts that differ get different digests but
/// for a chance of one in 2^64, which is what a kept state needs to tell an
/// edited page from an untouched one. Not a defence against texts made to
/// collide on purpose. Reads about 4 GB a second.
std::uint64_t DigestOf(std::string_view bytes, std::uint64_t seed = 0);

}  // namespace quorvel::run
