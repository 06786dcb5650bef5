#pragma once

#include <QObject>
#include <optional>
#include <string>

#include "foundation/user_prompts.h"

namespace quorvel {

/// Prompts for a run on a worker thread: each question is asked by `inner`
/// on the thread of `context` (the windows' thread), and the run waits for
/// the answer. Asked on that thread itself, it asks directly.
class GuiThreadPrompts final : public UserPrompts {
 public:
  /// `inner` and `context` must outlive the prompts.
  GuiThreadPrompts(UserPrompts& inner, QObject& context) : inner_(inner), context_(context) {}

  void ShowMessage(MessageIcon icon, const std::string& title, const std::string& text) override;
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title) override;
  InfoBoxAnswer AskInfoBox(const std::string& title, const std::string& message, int icon,
                           bool ok_only) override;

 private:
  template <typename Ask>
  void OnGuiThread(Ask&& ask);

  UserPrompts& inner_;
  QObject& context_;
};

}  // namespace quorvel
