/*
 * Shows message boxes and input boxes on the terminal, each while holding a Pause of the status
 * line.
 */
#include "cli/terminal_prompts.h"

#include <istream>
#include <ostream>
#include <string>

namespace quorvel::cli {

void TerminalPrompts::ShowMessage(MessageIcon /*icon*/, const std::string& /*title*/,
                                  const std::string& text) {
  // The lines of a message box are joined by single blanks.
  std::string line;
  std::size_t start = 0;
  while (start <= text.size()) {
    auto end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (!line.empty()) line += ' ';
    line += text.substr(start, end - start);
    start = end + 2;
  }
  // The Pause lasts to the end of the function, so std::endl writes and flushes the line before
  // the status can be drawn again.
  const StatusLine::Pause pause = err_.Pause();
  err_.stream() << line << std::endl;
}

std::optional<std::string> TerminalPrompts::AskText(const std::string& prompt,
                                                    const std::string& title) {
  // The Pause is held while waiting for the answer too, so the status stays off the line being
  // typed.
  const StatusLine::Pause pause = err_.Pause();
  err_.stream() << title << ": " << prompt << "\n> " << std::flush;
  std::string answer;
  if (!std::getline(in_, answer)) return std::nullopt;
  // Drops a carriage return left by CRLF input.
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

InfoBoxAnswer TerminalPrompts::AskInfoBox(const std::string& title, const std::string& message,
                                          int /*icon*/, bool /*ok_only*/) {
  ShowMessage(MessageIcon::kInformation, title, message);
  return {};
}

}  // namespace quorvel::cli
