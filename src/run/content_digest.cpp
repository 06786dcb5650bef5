#include "run/content_digest.h"

#include <cstring>

namespace quorvel::run {

namespace {

constexpr std::uint64_t kP0 = 0xa0761d6478bd642fULL;
constexpr std::uint64_t kP1 = 0xe7037ed1a0b428dbULL;
constexpr std::uint64_t kP2 = 0x8ebc6af09c88c6e3ULL;
constexpr std::uint64_t kP3 = 0x589965cc75374cc3ULL;

// GCC and Clang have 128-bit integers on 64-bit targets; the multiply is
// one instruction there.
__extension__ using Wide = unsigned __int128;

/// The two halves of a full 64x64-bit product folded together: every bit
/// of both inputs reaches every bit of the result.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

std::uint64_t Read64(const char* p) {
  std::uint64_t value = 0;
  std::memcpy(&value, p, sizeof value);
  return value;
}

}  // namespace

std::uint64_t DigestOf(std::string_view bytes, std::uint64_t seed) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // Two independent lanes keep two multipliers busy.
  std::uint64_t a = seed ^ kP0;
  std::uint64_t b = Mix(seed ^ kP1, bytes.size() ^ kP2);
  while (left > 32) {
    a = Mix(Read64(p) ^ kP1, Read64(p + 8) ^ a);
    b = Mix(Read64(p + 16) ^ kP2, Read64(p + 24) ^ b);
    p += 32;
    left -= 32;
  }
  char tail[32] = {};
  std::memcpy(tail, p, left);
  a = Mix(Read64(tail) ^ kP1, Read64(tail + 8) ^ a);
  b = Mix(Read64(tail + 16) ^ kP2, Read64(tail + 24) ^ b);
  // The length tells "a" from "a\0", which pad the tail alike.
  return Mix(a ^ kP3, b ^ static_cast<std::uint64_t>(bytes.size()));
}

}  // namespace quorvel::run
