/*
 * Shows an error in a critical message box, with the optional lead line above the error's own
 * message.
 */
#include "gui/error_message.h"

#include "resources/strings.h"

namespace quorvel {

void ShowError(UserPrompts& prompts, const Error& error, const std::string& lead) {
  prompts.ShowMessage(MessageIcon::kCritical, strings::kAppTitle,
                      lead.empty() ? error.Message() : lead + "\r\n" + error.Message());
}

}  // namespace quorvel
