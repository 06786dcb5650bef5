#pragma once

#include <optional>
#include <string>

namespace quorvel {

enum class MessageIcon { kInformation, kExclamation, kCritical };

/// Questions and notices that need the user.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  /// A message box with OK. `text` may hold CR LF between its lines.
  virtual void ShowMessage(MessageIcon icon, const std::string& title, const std::string& text) = 0;
  /// An input box with an empty default; nullopt when the user cancels.
  virtual std::optional<std::string> AskText(const std::string& prompt,
                                             const std::string& title) = 0;
};

}  // namespace quorvel
