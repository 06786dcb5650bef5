#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::run {

/// The texts a writer and a reader share before they start: they cost a
/// small number each time they are written. Both sides of a record must use
/// the same texts in the same order.
class CommonTexts final {
 public:
  explicit CommonTexts(std::span<const std::string_view> texts);

  std::span<const std::string_view> texts() const { return texts_; }
  /// The index of `text` (hashed `hash`), or -1.
  std::int64_t Find(std::string_view text, std::uint64_t hash) const;

 private:
  std::span<const std::string_view> texts_;
  std::vector<std::int64_t> slots_;
};

/// Writes the compact form the kept state stores: numbers as varints and
/// texts through a pool, so a text said twice costs a small number the
/// second time.
class ByteWriter final {
 public:
  explicit ByteWriter(const CommonTexts* common = nullptr) : common_(common) {}

  void Number(std::uint64_t value);
  /// Numbers that may be negative, small either way.
  void Signed(std::int64_t value);
  void Fixed64(std::uint64_t value);
  void Byte(std::uint8_t value) { bytes_ += static_cast<char>(value); }
  /// A text written in full, outside the pool.
  void Bytes(std::string_view text);
  /// A text through the pool.
  void Text(std::string_view text);

  std::string& bytes() { return bytes_; }

 private:
  /// A text written at `offset`; an unused slot has `size` ~0.
  struct Pooled {
    std::uint64_t hash = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = ~std::uint32_t{0};
    std::uint64_t index = 0;
  };
  Pooled& Slot(std::string_view text, std::uint64_t hash);
  void Grow();

  const CommonTexts* common_;
  std::string bytes_;
  /// Open addressing over the texts in bytes_, which may move as it grows:
  /// no copies of the texts and no allocation per text.
  std::vector<Pooled> pool_;
  std::uint64_t pooled_ = 0;
};

/// Reads what ByteWriter wrote. Every read checks the bounds: a record cut
/// short or damaged makes ok() false and the reads give zeros, never
/// reading past the end.
class ByteReader final {
 public:
  explicit ByteReader(std::string_view bytes, const CommonTexts* common = nullptr);

  std::uint64_t Number();
  std::int64_t Signed();
  std::uint64_t Fixed64();
  std::uint8_t Byte();
  std::string_view Bytes();
  std::string_view Text();

  bool ok() const { return ok_; }
  bool at_end() const { return at_ == bytes_.size(); }
  std::size_t position() const { return at_; }

 private:
  bool Fail();

  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
  std::span<const std::string_view> common_;
  std::vector<std::string_view> pool_;
};

}  // namespace quorvel::run
