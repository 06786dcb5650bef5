#pragma once

#include <iosfwd>

#include "checker/run_interfaces.h"
#include "cli/error_stream.h"
#include "foundation/user_prompts.h"

namespace quorvel::cli {

/// Message boxes become one line on the error stream; input boxes ask there
/// and read one line of the input stream (end of input cancels). The status
/// line keeps off while they do.
class TerminalPrompts final : public UserPrompts {
 public:
  TerminalPrompts(std::istream& in, ErrorStream& err) : in_(in), err_(err) {}

  void ShowMessage(MessageIcon icon, const std::string& title, const std::string& text) override;
  std::optional<std::string> AskText(const std::string& prompt, const std::string& title) override;
  /// Notices are printed and taken as confirmed.
  InfoBoxAnswer AskInfoBox(const std::string& title, const std::string& message, int icon,
                           bool ok_only) override;

 private:
  std::istream& in_;
  ErrorStream& err_;
};

}  // namespace quorvel::cli
