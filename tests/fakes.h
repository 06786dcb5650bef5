/*
 * Test doubles that record what the code under test asks of the results view, the user prompts and
 * the shell, answering from queues or fixed values the test sets. TaggedRow builds results rows of
 * each kind for window tests. Tests read the public vectors afterwards to check what was shown or
 * opened, and in what order.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "checker/run_interfaces.h"
#include "foundation/shell.h"
#include "foundation/user_prompts.h"

namespace quorvel::testing {

/// A results view that remembers everything it was shown.
class RecordingView final : public ResultsView {
 public:
  // Returns the new row's index, which UpdateRow takes later; at() throws on an unknown index.
  std::size_t AddRow(const LinkObject& object) override {
    rows.push_back(object);
    return rows.size() - 1;
  }
  void UpdateRow(std::size_t index, const LinkObject& object) override { rows.at(index) = object; }
  void IncrementProcessedObjects() override { ++processed; }
  void SetTotals(std::int64_t w, std::int64_t e) override {
    warnings = w;
    errors = e;
  }
  void SetProgress(int percent) override { progress.push_back(percent); }
  void SetWebLinksPending(std::size_t count) override { pending.push_back(count); }
  void AddFinding(const Finding& finding) override { findings.push_back(finding); }

  std::vector<LinkObject> rows;
  std::vector<Finding> findings;
  std::int64_t processed = 0;
  // -1 means SetTotals was never called.
  std::int64_t warnings = -1;
  std::int64_t errors = -1;
  std::vector<int> progress;
  std::vector<std::size_t> pending;
};

/// A results row for window tests: `tag` "1", "2", "3" or "" picks a broken,
/// repaired, existing or web link; `path` "-" means the name is the whole link.
inline LinkObject TaggedRow(const std::string& name, const std::string& tag,
                            const std::string& path = "docs/", const std::string& site = "/site/") {
  LinkObject object;
  // Example: TaggedRow("a.htm", "1") gives the link "docs/a.htm" and the target
  // "/site/docs/a.htm".
  object.link = path == "-" ? name : path + name;
  // Any tag other than "1", "2" or "3" gives a web link.
  object.kind = tag == "1"   ? ObjectKind::kBrokenLink
                : tag == "2" ? ObjectKind::kRepairedLink
                : tag == "3" ? ObjectKind::kExistingDocument
                             : ObjectKind::kWebLink;
  // Web links get no target.
  if (object.kind != ObjectKind::kWebLink) object.target = site + object.link;
  if (object.kind == ObjectKind::kRepairedLink || object.kind == ObjectKind::kExistingDocument) {
    // Repaired and existing-document rows get size 1; the others keep LinkObject's default size.
    object.size = 1;
  }
  return object;
}

struct ShownMessage {
  MessageIcon icon;
  std::string title;
  std::string text;
};

/// Prompts that record messages and answer input boxes from a queue
/// (an empty queue cancels).
class RecordingPrompts final : public UserPrompts {
 public:
  void ShowMessage(MessageIcon icon, const std::string& title, const std::string& text) override {
    messages.push_back({icon, title, text});
  }
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title) override {
    // Every question is logged as "title | prompt", even when it is cancelled.
    questions.push_back(title + " | " + prompt);
    if (answers.empty()) return std::nullopt;
    std::string answer = answers.front();
    answers.pop_front();
    return answer;
  }

  InfoBoxAnswer AskInfoBox(const std::string& title, const std::string& message, int icon,
                           bool ok_only) override {
    info_boxes.push_back({title, message, icon, ok_only});
    if (info_answers.empty()) return {};
    const InfoBoxAnswer answer = info_answers.front();
    info_answers.pop_front();
    return answer;
  }

  struct ShownInfoBox {
    std::string title;
    std::string message;
    int icon;
    bool ok_only;
  };

  std::vector<ShownMessage> messages;
  std::vector<std::string> questions;
  std::deque<std::string> answers;
  std::vector<ShownInfoBox> info_boxes;
  /// Answers for info boxes; an empty queue presses OK.
  std::deque<InfoBoxAnswer> info_answers;
};

struct OpenedProgram {
  std::string program;
  std::string argument;
  std::string working_folder;
};

class RecordingShell final : public Shell {
 public:
  Status Open(const std::string& program, const std::string& argument,
              const std::string& working_folder) override {
    opened.push_back({program, argument, working_folder});
    // Each call is logged before the set status is returned.
    return failure;
  }
  std::vector<OpenedProgram> opened;
  /// What every Open gives back.
  Status failure;
};

}  // namespace quorvel::testing
