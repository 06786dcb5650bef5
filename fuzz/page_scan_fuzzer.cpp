// The whole run over a page: the line scanner, link classification and the
// case-blind lookup of every target in a small site with folders differing
// only in case and links that loop, as hostile pages meet them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "checker/optimization_run.h"
#include "fakes.h"
#include "fuzz_support.h"

namespace {

const std::string& Site() {
  static const std::string site = [] {
    using quorvel::fuzz::ScratchFolder;
    using quorvel::fuzz::WriteScratch;
    const std::string root = ScratchFolder() + "/site";
    for (const char* folder : {"", "/x", "/X", "/sub", "/sub/deep"}) {
      ::mkdir((root + folder).c_str(), 0755);
    }
    WriteScratch(root + "/a.htm", "<html></html>\n");
    WriteScratch(root + "/Pic.GIF", "GIF89a");
    WriteScratch(root + "/x/b.htm", "b");
    WriteScratch(root + "/sub/deep/c.zip", "PK");
    [[maybe_unused]] int ignored = ::symlink(".", (root + "/loop").c_str());
    ignored = ::symlink(".", (root + "/LOOP").c_str());
    ignored = ::symlink("missing", (root + "/dangling.htm").c_str());
    return root;
  }();
  return site;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  fuzz::SkipSyncs();
  const std::string page = Site() + "/page.htm";
  fuzz::WriteScratch(page, std::string_view(reinterpret_cast<const char*>(data), size));

  RunOptions options;
  options.layout = true;
  // Every href and src, and root links resolved in the site: the most code.
  options.every_link = size % 2 == 0;
  options.site_root = size % 3 == 0 ? Site() : std::string();
  options.log_folder = fuzz::ScratchFolder();
  options.log_file = fuzz::ScratchFolder() + "/log.txt";
  options.web_log = false;
  options.show_log = false;
  testing::RecordingView view;
  testing::RecordingShell shell;
  RunServices services;
  services.data_folder = fuzz::ScratchFolder() + "/no-data/";
  services.view = &view;
  services.shell = &shell;
  const RunOutcome outcome = ProcessPage(page, options, services);
  fuzz::Check(outcome.rating >= 1 && outcome.rating <= 5, "rating in 1..5");
  fuzz::Check(!outcome.page_error, "the page was read");
  return 0;
}
