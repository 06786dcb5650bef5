#include "cli/terminal_events.h"

#include "foundation/text_utils.h"

namespace quorvel::cli {

void TerminalEvents::Notice(const RunNotice& notice) {
  switch (notice.kind) {
    case RunNotice::Kind::kLogNotWritten:
      // The log errors have their own lines once the run is over.
      return;
    case RunNotice::Kind::kPageUnreadable:
      err_ << "quorvel-check: " << notice.text << '\n';
      return;
    case RunNotice::Kind::kBannerNotCopied: {
      // The log was written: a warning in this program's words.
      std::string text = notice.text;
      if (!text.empty()) text[0] = LowerAscii(text[0]);
      err_ << "quorvel-check: warning: " << text << '\n';
      return;
    }
    default:
      prompts_.ShowMessage(MessageIcon::kInformation, kApplicationTitle, notice.text);
  }
}

}  // namespace quorvel::cli
