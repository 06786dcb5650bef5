/*
 * Turns numbers and texts into a compact byte string and back. ByteWriter appends varints, zigzag
 * signed numbers, raw 8-byte values and length-prefixed bytes, and Text writes a small index
 * instead of a text already seen, looking first in an optional CommonTexts table, then in an
 * open-addressing pool over its own output. ByteReader walks the same bytes with one cursor and
 * rebuilds the same pool as new texts appear. Writer and reader must therefore make the same calls
 * in the same order with the same CommonTexts.
 */
#include "run/kept_bytes.h"

#include <cstring>

#include "run/content_digest.h"

namespace quorvel::run {

namespace {

std::uint64_t HashOf(std::string_view text) { return DigestOf(text, 5); }

// The smallest power of two, at least 16, that holds twice `count`: 16 texts get 32 slots, and 20
// get 64. A power of two lets `& mask` stand in for modulo, and a table at most half full keeps
// probes short.
std::size_t SlotsFor(std::size_t count) {
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  return slots;
}

}  // namespace

CommonTexts::CommonTexts(std::span<const std::string_view> texts)
    : texts_(texts), slots_(SlotsFor(texts.size()), -1) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = HashOf(texts[i]) & mask;
    while (slots_[at] >= 0) at = (at + 1) & mask;
    slots_[at] = static_cast<std::int64_t>(i);
  }
}

std::int64_t CommonTexts::Find(std::string_view text, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  // Ends at the first free slot, and there always is one because SlotsFor leaves the table at most
  // half full.
  for (std::size_t at = hash & mask; slots_[at] >= 0; at = (at + 1) & mask) {
    if (texts_[static_cast<std::size_t>(slots_[at])] == text) return slots_[at];
  }
  return -1;
}

ByteWriter::Pooled& ByteWriter::Slot(std::string_view text, std::uint64_t hash) {
  const std::size_t mask = pool_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Pooled& slot = pool_[at];
    if (slot.size == ~std::uint32_t{0}) return slot;
    if (slot.hash == hash && std::string_view(bytes_).substr(slot.offset, slot.size) == text) {
      return slot;
    }
  }
}

// Entries keep their `index`, so numbers already written still name the same texts after the move.
void ByteWriter::Grow() {
  std::vector<Pooled> old(pool_.size() * 2);
  old.swap(pool_);
  const std::size_t mask = pool_.size() - 1;
  for (const Pooled& pooled : old) {
    if (pooled.size == ~std::uint32_t{0}) continue;
    std::size_t at = pooled.hash & mask;
    while (pool_[at].size != ~std::uint32_t{0}) at = (at + 1) & mask;
    pool_[at] = pooled;
  }
}

// Seven bits per byte, lowest group first, with the high bit set while more follow: 300 becomes
// 0xAC 0x02.
void ByteWriter::Number(std::uint64_t value) {
  while (value >= 0x80) {
    bytes_ += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  bytes_ += static_cast<char>(value);
}

// Zigzag: 0, -1, 1, -2 become 0, 1, 2, 3, so small negatives stay one byte.
void ByteWriter::Signed(std::int64_t value) {
  const auto bits = static_cast<std::uint64_t>(value);
  Number((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void ByteWriter::Fixed64(std::uint64_t value) {
  char raw[8];
  std::memcpy(raw, &value, sizeof raw);
  bytes_.append(raw, sizeof raw);
}

void ByteWriter::Bytes(std::string_view text) {
  Number(text.size());
  bytes_ += text;
}

void ByteWriter::Text(std::string_view text) {
  // 0 starts a new text; n > 0 names text n - 1: the common ones, then the
  // ones written before.
  const std::uint64_t hash = HashOf(text);
  // Pooled indices follow the common ones: with 16 common texts, the first pooled text said again
  // is written as 16 + 0 + 1 = 17.
  const std::uint64_t common = common_ != nullptr ? common_->texts().size() : 0;
  if (common_ != nullptr) {
    if (const std::int64_t index = common_->Find(text, hash); index >= 0) {
      Number(static_cast<std::uint64_t>(index) + 1);
      return;
    }
  }
  // Texts beyond 4 GB are not pooled; no record comes near.
  if (bytes_.size() + text.size() >= ~std::uint32_t{0}) {
    Number(0);
    Bytes(text);
    return;
  }
  // The pool is made with 128 slots on the first pooled text, and Grow doubles it when the 65th
  // arrives.
  if (pool_.empty()) pool_.resize(128);
  Pooled& slot = Slot(text, hash);
  if (slot.size != ~std::uint32_t{0}) {
    Number(common + slot.index + 1);
    return;
  }
  Number(0);
  Number(text.size());
  // The offset is where the text itself starts, after its 0 and its size. Thirty-two bits are
  // enough because of the size check above.
  slot = {hash, static_cast<std::uint32_t>(bytes_.size()), static_cast<std::uint32_t>(text.size()),
          pooled_++};
  bytes_ += text;
  // At most half full, so every search ends at a free slot soon.
  if (2 * pooled_ > pool_.size()) Grow();
}

ByteReader::ByteReader(std::string_view bytes, const CommonTexts* common) : bytes_(bytes) {
  if (common != nullptr) common_ = common->texts();
}

// Moving to the end makes every later read fail as well, so a caller may read on and check ok()
// once.
bool ByteReader::Fail() {
  ok_ = false;
  at_ = bytes_.size();
  return false;
}

std::uint64_t ByteReader::Number() {
  std::uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at_ == bytes_.size()) {
      Fail();
      return 0;
    }
    const auto byte = static_cast<unsigned char>(bytes_[at_++]);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  Fail();
  return 0;
}

std::int64_t ByteReader::Signed() {
  const std::uint64_t bits = Number();
  // Undoes Signed: ~(bits & 1) + 1 is all ones for odd `bits`, so 3 gives 1 ^ ~0 = -2.
  return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
}

std::uint64_t ByteReader::Fixed64() {
  if (bytes_.size() - at_ < 8) {
    Fail();
    return 0;
  }
  std::uint64_t value = 0;
  std::memcpy(&value, bytes_.data() + at_, sizeof value);
  at_ += 8;
  return value;
}

std::uint8_t ByteReader::Byte() {
  if (at_ == bytes_.size()) {
    Fail();
    return 0;
  }
  return static_cast<std::uint8_t>(bytes_[at_++]);
}

std::string_view ByteReader::Bytes() {
  const std::uint64_t size = Number();
  // The size is compared with what is left, not with at_ + size, which a huge size could wrap.
  if (size > bytes_.size() - at_) {
    Fail();
    return {};
  }
  const std::string_view text = bytes_.substr(at_, size);
  at_ += size;
  return text;
}

std::string_view ByteReader::Text() {
  const std::uint64_t index = Number();
  if (index == 0) {
    const std::string_view text = Bytes();
    // Only a text read whole enters the pool, at the index the writer gave it.
    if (ok_) pool_.push_back(text);
    return text;
  }
  if (index <= common_.size()) return common_[index - 1];
  if (index - common_.size() > pool_.size()) {
    Fail();
    return {};
  }
  return pool_[index - common_.size() - 1];
}

}  // namespace quorvel::run
