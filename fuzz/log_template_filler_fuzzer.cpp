// Filling the HTML log's template. The input is the template, a NUL byte,
// the page's name, a NUL byte, then the log body. A placeholder the body or
// the name brings in is never filled, and the name never reaches the log as
// markup.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/file_system.h"
#include "fuzz_support.h"
#include "log/report.h"

namespace {

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto first = input.find('\0');
  const std::string templ = input.substr(0, first);
  std::string title;
  std::string core;
  if (first != std::string::npos) {
    const auto second = input.find('\0', first + 1);
    title = input.substr(first + 1, second == std::string::npos ? second : second - first - 1);
    if (second != std::string::npos) core = input.substr(second + 1);
  }
  const std::string filled = FillTemplateText(templ, ReportFields(title, "12", 1, 2, core, 3));

  if (templ.find("#%") == std::string::npos) {
    std::string plain;
    ForEachLine(templ, [&plain](const TextLine& line) {
      plain += line.text;
      plain += "\r\n";
    });
    fuzz::Check(filled == plain, "a template without placeholders comes back as it was");
  }
  // The body and the name hold no "<" once escaped, and "#%Rate%#" inside the
  // body stays: the filled text holds at least as many as the body brought.
  if (templ == "#%LogCore%#") {
    fuzz::Check(Count(filled, "#%Rate%#") == Count(core, "#%Rate%#"), "body placeholders stay");
  }
  if (templ == "#%Page%#") {
    fuzz::Check(filled.find('<') == std::string::npos, "the page's name is escaped");
  }
  return 0;
}
