// A repair from a fuzzed template: the data index reader, every directive's
// expansion and the filling of the page template. The input is the data
// index, a NUL byte, then the page template. Whatever they say, nothing is
// written outside the site and no file from outside the template's folders
// reaches the document.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "fakes.h"
#include "fuzz_support.h"
#include "templates/auto_repair.h"
#include "templates/template_store.h"

namespace {

struct Layout {
  std::string templates;
  std::string data;
  std::string site;
  std::string outside;
};

const Layout& Folders() {
  static const Layout layout = [] {
    using quorvel::fuzz::WriteScratch;
    const std::string root = quorvel::fuzz::ScratchFolder();
    Layout l{root + "/Templates", root + "/Data", root + "/site", root + "/outside"};
    for (const std::string& folder :
         {l.templates, l.templates + "/t", l.templates + "/t/parts", l.data, l.site, l.outside}) {
      ::mkdir(folder.c_str(), 0755);
    }
    WriteScratch(l.templates + "/t/body.htm", "<p>body</p>");
    WriteScratch(l.templates + "/t/parts/side.htm", "side");
    WriteScratch(l.templates + "/t/logo.gif", "GIF89a");
    WriteScratch(l.data + "/shared.htm", "shared");
    WriteScratch(l.outside + "/secret.txt", "SECRET");
    WriteScratch(l.site + "/index.htm", "<a href=\"new/doc.htm\">");
    [[maybe_unused]] int ignored =
        ::symlink((l.outside + "/secret.txt").c_str(), (l.templates + "/t/leak.htm").c_str());
    ignored = ::symlink(l.outside.c_str(), (l.site + "/out").c_str());
    return l;
  }();
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvel;
  fuzz::SkipSyncs();
  const Layout& l = Folders();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto nul = input.find('\0');
  fuzz::WriteScratch(l.templates + "/t/t.dat", input.substr(0, nul));
  fuzz::WriteScratch(l.templates + "/t/t.voz",
                     nul == std::string::npos ? std::string("#%Body%#") : input.substr(nul + 1));

  // A new secret each time: the fuzzer learns whatever text it compares
  // against and would soon write a fixed one into the template itself.
  static std::mt19937_64 random(std::random_device{}());
  const std::string secret = "SECRET-" + std::to_string(random());
  fuzz::WriteScratch(l.outside + "/secret.txt", secret);

  const TemplateStore store(l.templates, l.data);
  testing::RecordingPrompts prompts;
  prompts.answers = {"answer"};
  for (const char* link : {"new/doc.htm", "out/doc.htm"}) {
    // Refusals are expected; only what lands on disk is checked.
    static_cast<void>(AutoRepair(store, prompts, link, "t", l.site + "/" + link, l.site));
  }
  const std::string document = fuzz::ReadScratch(l.site + "/new/doc.htm");
  fuzz::Check(document.find(secret) == std::string::npos, "no outside file is included");
  std::size_t outside_entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(l.outside)) {
    ++outside_entries;
  }
  fuzz::Check(outside_entries == 1, "nothing is written outside the site");
  fuzz::Check(fuzz::ReadScratch(l.outside + "/secret.txt") == secret, "outside file intact");
  std::error_code ec;
  std::filesystem::remove_all(l.site + "/new", ec);
  return 0;
}
