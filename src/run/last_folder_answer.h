#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::run {

/// What one object last told a thread about a folder: a thread that asks
/// about the same folder again, as pages asked folder by folder do, takes
/// no lock. Each object counts as new, so an object made where another
/// stood is not answered with the other's answers.
template <typename Answer>
class LastFolderAnswer final {
 public:
  LastFolderAnswer() : generation_(NextGeneration()) {}

  /// The answer this thread kept for `folder`, or nullptr.
  const Answer* Find(std::string_view folder) const {
    const Kept& kept = Mine();
    return kept.generation == generation_ && kept.folder == folder ? &kept.answer : nullptr;
  }
  /// Keeps `answer` for `folder`, for this thread, in place of the last.
  const Answer& Keep(std::string_view folder, Answer answer) {
    Kept& kept = Mine();
    kept.generation = generation_;
    kept.folder.assign(folder);
    kept.answer = std::move(answer);
    return kept.answer;
  }

 private:
  struct Kept {
    std::uint64_t generation = 0;
    std::string folder;
    Answer answer{};
  };
  static Kept& Mine() {
    thread_local Kept kept;
    return kept;
  }
  static std::uint64_t NextGeneration() {
    static std::atomic<std::uint64_t> generations{0};
    return ++generations;
  }

  std::uint64_t generation_;
};

}  // namespace quorvel::run
