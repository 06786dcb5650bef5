#pragma once

#include <optional>
#include <string>

namespace quorvel {

enum class MessageIcon { kInformation, kExclamation, kCritical };

/// How the user closed a notice they may silence.
struct InfoBoxAnswer {
  int button = 1;  ///< 1 OK, 2 Cancel.
  bool dont_show_again = false;
};

/// Questions and notices that need the user.
class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  /// A message box with OK. `text` may hold CR LF between its lines.
  virtual void ShowMessage(MessageIcon icon, const std::string& title, const std::string& text) = 0;
  /// An input box with an empty default; nullopt when the user cancels.
  virtual std::optional<std::string> AskText(const std::string& prompt,
                                             const std::string& title) = 0;
  /// A notice with the program's picture `icon` (0 for none), OK, Cancel
  /// unless `ok_only`, and a box to silence it from now on.
  virtual InfoBoxAnswer AskInfoBox(const std::string& title, const std::string& message, int icon,
                                   bool ok_only) = 0;
};

}  // namespace quorvel
