#pragma once

#include "foundation/user_prompts.h"

class QWidget;

namespace quorvel {

/// User prompts as the desktop shows them: message boxes and input boxes
/// over the window that is active when they are asked.
class QtUserPrompts final : public UserPrompts {
 public:
  void ShowMessage(MessageIcon icon, const std::string& title, const std::string& text) override;
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title) override;
  InfoBoxAnswer AskInfoBox(const std::string& title, const std::string& message, int icon,
                           bool ok_only) override;
};

}  // namespace quorvel
