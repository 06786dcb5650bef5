// The program as a CI job runs it: several reports of one run, interruption,
// progress, exclusions, the config file, and reports for CI servers.
#include <signal.h>
#include <spawn.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "cli/quorvel_check_fixture.h"
#include "web/loopback_http_server.h"

extern char** environ;

namespace {

using quorvel::testing::Invocation;
using quorvel::testing::NamesIn;
using quorvel::testing::QuorvelCheckTest;
using quorvel::testing::TempFolder;
using Json = nlohmann::json;

/// The temporary files a write that was never finished would leave in
/// `folder` and below.
std::vector<std::string> TemporaryFilesBelow(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find(".quorvel-") != std::string::npos) found.push_back(it->path().string());
  }
  return found;
}

class CiRunTest : public QuorvelCheckTest {
 protected:
  /// A site with a broken link, a missing picture and a page that is fine.
  void WriteSmallSite() {
    site_.Write("index.htm",
                "<!DOCTYPE html><html><head><title>Home</title></head><body>\n"
                "<a href=\"docs/guide.htm\"><img src=\"logo.gif\">\n"
                "<a href=\"gone.htm\">\n</body></html>\n");
    site_.Write("docs/guide.htm", "<a href=\"../index.htm\">\n<a href=\"../gone.htm\">\n");
  }

  std::string Common() const { return "--no-settings --log-folder '" + logs_.path() + "' "; }
};

TEST_F(CiRunTest, OneRunWritesTheTableAndEveryReport) {
  WriteSmallSite();
  const std::string out = work_ / "out";
  std::filesystem::create_directory(out);
  const Invocation run =
      Check(Common() + "--report junit=" + out + "/links.xml --report=sarif=" + out +
            "/links.sarif --report json=" + out + "/links.json '" + site_.path() + "'");
  EXPECT_EQ(run.status, 1) << run.err;
  // Each report is what a run of its own format prints.
  EXPECT_EQ(run.out, Check(Common() + "'" + site_.path() + "'").out);
  for (const auto& [format, file] :
       {std::pair{"junit", "links.xml"}, std::pair{"sarif", "links.sarif"},
        std::pair{"json", "links.json"}}) {
    EXPECT_EQ(work_.Read(std::string("out/") + file),
              Check(Common() + "--format " + format + " '" + site_.path() + "'").out)
        << format;
  }
  EXPECT_EQ(NamesIn(out), (std::vector<std::string>{"links.json", "links.sarif", "links.xml"}));

  // Told before anything is checked: the log folder stays empty.
  std::filesystem::remove_all(logs_.path());
  std::filesystem::create_directory(logs_.path());
  const struct {
    std::string args;
    int status;
    std::string message;
  } refused[] = {
      {"--report junit=" + out + "/a.xml --report sarif=" + out + "/./a.xml", 2,
       "two reports would be written to " + out + "/./a.xml"},
      {"--output " + out + "/a.json --report json=" + out + "/a.json", 2, "two reports"},
      {"--report junit=" + out + "/none/links.xml", 3,
       "quorvel-check: cannot write " + out + "/none/links.xml: No such file or directory\n"},
      {"--output " + out + "/none/x.json", 3,
       "quorvel-check: cannot write " + out + "/none/x.json: No such file or directory\n"},
      {"--output " + out, 3, "cannot write " + out + ": Is a directory"},
  };
  for (const auto& c : refused) {
    const Invocation failed = Check(Common() + c.args + " '" + site_.path() + "'");
    EXPECT_EQ(failed.status, c.status) << c.args;
    EXPECT_NE(failed.err.find(c.message), std::string::npos) << failed.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(logs_.path()));
}

// CI cancels jobs with SIGTERM and people press Ctrl-C: the reports are the
// last complete ones or none, and nothing half-done is left.
TEST_F(CiRunTest, AnInterruptedRunLeavesTheLastCompleteReports) {
  // Many links per page and one page at a time, so the run lasts.
  std::string links;
  for (int i = 0; i < 40; ++i) links += "<a href=\"p" + std::to_string(i) + ".htm\">\n";
  for (int i = 0; i < 2000; ++i) site_.Write("s/p" + std::to_string(i) + ".htm", links);
  const std::string out = work_ / "out";
  const std::string earlier = "{\"an earlier\": \"complete report\"}\n";
  work_.Write("out/links.json", earlier);

  for (const int signal : {SIGINT, SIGTERM}) {
    std::filesystem::remove_all(logs_ / "quorvel-site");
    const std::string command = OwnEnvironment() + "exec '" + std::string(QUORVEL_CHECK_PATH) +
                                "' " + Common() + "-j 1 --format json --output " + out +
                                "/links.json --report " + "junit=" + out + "/links.xml '" +
                                (site_ / "s") + "' >'" + (work_ / "stdout.txt") + "' 2>'" +
                                (work_ / "stderr.txt") + "'";
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
              0);
    // In the middle: once pages are done and their rows in the reports
    // (which have no name yet), well before the end.
    bool writing = false;
    for (int i = 0; i < 20000 && !writing; ++i) {
      writing = NamesIn(logs_ / "quorvel-site").size() >= 50;
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(writing);
    ASSERT_EQ(::kill(pid, signal), 0);
    int raw = 0;
    ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFEXITED(raw)) << signal;
    EXPECT_EQ(WEXITSTATUS(raw), signal == SIGINT ? 130 : 143);
    EXPECT_EQ(work_.Read("out/links.json"), earlier);
    EXPECT_EQ(work_.Read("out/links.xml"), "<missing>");
    EXPECT_EQ(TemporaryFilesBelow(work_.path()), std::vector<std::string>{});
    EXPECT_EQ(TemporaryFilesBelow(logs_.path()), std::vector<std::string>{});
    // The logs' index is a report of the run as well.
    EXPECT_EQ(logs_.Read("quorvel-site/index.txt"), "<missing>");
    EXPECT_NE(work_.Read("stderr.txt").find("quorvel-check: interrupted after "), std::string::npos)
        << work_.Read("stderr.txt");
  }
}

// On a terminal one status line tells how the run goes, problems are red and
// the line is gone when the run ends; elsewhere nothing unless asked.
TEST_F(CiRunTest, OnATerminalOneStatusLineAndColour) {
  // An answer that takes a while keeps the run going past a few redraws.
  const auto started = quorvel::web::LoopbackHttpServer::Start(
      quorvel::web::AnswerAfter(std::chrono::milliseconds(600)));
  ASSERT_TRUE(started.ok()) << started.error().Message();
  WriteSmallSite();
  site_.Write("web.htm", "<a href=\"" + (*started)->Url("/slow") + "\">\n");
  // What a terminal shows, standard output and error alike.
  const auto on_terminal = [&](const std::string& environment, const std::string& flags) {
    const std::string command = OwnEnvironment() + environment + " '" +
                                std::string(QUORVEL_CHECK_PATH) + "' " + Common() + "--check-web " +
                                flags + " '" + site_.path() + "'";
    const std::string script = "script -qefc \"" + command + "\" /dev/null >'" +
                               (work_ / "terminal.txt") + "' 2>&1 </dev/null";
    const int raw = std::system(script.c_str());
    return Invocation{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, work_.Read("terminal.txt"), ""};
  };
  const Invocation shown = on_terminal("TERM=xterm NO_COLOR=", "");
  EXPECT_EQ(shown.status, 1) << shown.out;
  EXPECT_TRUE(std::regex_search(
      shown.out,
      std::regex("\r[0-9] of [0-9]\\+? pages, [0-9]+ links, [0-9]+ problems?, web links 0 of "
                 "1\x1b\\[K")))
      << shown.out;
  EXPECT_NE(shown.out.find("\x1b[31mBroken link\x1b[0m"), std::string::npos) << shown.out;
  // No table line shares the status line's.
  EXPECT_EQ(std::regex_search(shown.out, std::regex("pages, [^\r\n]*\x1b\\[K[^\r\x1b]")), false)
      << shown.out;

  const Invocation plain = on_terminal("TERM=xterm NO_COLOR=1", "--quiet");
  EXPECT_EQ(plain.out.find("pages,"), std::string::npos) << plain.out;
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos) << plain.out;
  EXPECT_NE(on_terminal("NO_COLOR=1", "--color always").out.find("\x1b[31m"), std::string::npos);

  // Without a terminal: nothing, or with --progress a plain line now and then.
  const Invocation piped = Check(Common() + "--check-web '" + site_.path() + "'");
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
}

TEST_F(CiRunTest, ExclusionsLeaveLinksAndPagesOut) {
  site_.Write("index.htm", "<a href=\"/api/v1/\"><a href=\"gone.htm\">\n<a href=\"docs/a.htm\">\n");
  site_.Write("docs/a.htm", "<a href=\"missing.htm\">\n");
  site_.Write("docs/old/b.htm", "<a href=\"missing.htm\">\n");
  site_.Write("vendor/lib/c.htm", "<a href=\"missing.htm\">\n");
  site_.Write("d.draft.htm", "<a href=\"missing.htm\">\n");
  const auto tsv = [&](const std::string& flags) {
    return Check(Common() + "--format tsv " + flags + " '" + site_.path() + "'");
  };
  // Local links are matched as written; the row stays, unchecked.
  const Invocation links =
      tsv("--exclude ^/api/ --exclude-path docs --exclude-path vendor "
          "--exclude-path '*.draft.htm'");
  EXPECT_EQ(links.status, 1) << links.err;
  const std::string index = site_ / "index.htm";
  EXPECT_EQ(links.out, index + "\tv1/\t/api/\t\tExcluded link\texcluded\t1\t10\n" + index +
                           "\tgone.htm\t-\t\tBroken link\tbroken-link\t1\t29\n" + index +
                           "\ta.htm\tdocs/\t23\tExisting link\tdocument\t2\t10\n");
  // A glob with a '/' matches the path below the site root.
  const std::string some = tsv("--exclude-path 'docs/*' --exclude gone").out;
  EXPECT_EQ(std::count(some.begin(), some.end(), '\n'), 5) << some;
  EXPECT_EQ(tsv("--exclude-path 'docs/old'").out.find("docs/old"), std::string::npos);
  EXPECT_EQ(tsv("--exclude '('").status, 2);

  // Links to the deployed site are its files: the broken one is found
  // without asking the server.
  using quorvel::web::HttpReply;
  using quorvel::web::HttpRequest;
  const auto started =
      quorvel::web::LoopbackHttpServer::Start([](const HttpRequest&) { return HttpReply{}; });
  ASSERT_TRUE(started.ok()) << started.error().Message();
  const std::string site_url = (*started)->Url("/");
  const std::string page =
      site_.Write("deployed.htm",
                  "<a href=\"" + site_url + "docs/a.htm\"><a href=\"" + site_url + "gone.htm\">\n");
  const Invocation deployed = Check(Common() + "--check-web --format tsv --site-url " + site_url +
                                    " --root '" + site_.path() + "/' '" + page + "'");
  EXPECT_EQ(deployed.status, 1) << deployed.err;
  EXPECT_NE(deployed.out.find("\ta.htm\t" + site_url + "docs/\t23\tExisting link\t"),
            std::string::npos)
      << deployed.out;
  EXPECT_NE(deployed.out.find("\tBroken link\tbroken-link\t1\t"), std::string::npos);
  EXPECT_EQ((*started)->TotalCount(), 0);
}

TEST_F(CiRunTest, AConfigFileHoldsTheOptionsAndFlagsOverrideIt) {
  WriteSmallSite();
  cwd_ = work_.path();
  work_.Write("quorvel.toml",
              "no-settings = true\nformat = \"tsv\"\nexclude = [\"gone\"]\n"
              "log-folder = \"" +
                  logs_.path() + "\"\n");
  const std::string site = " '" + site_.path() + "'";
  const Invocation from_file = Check(site);
  EXPECT_EQ(from_file.status, 1) << from_file.err;  // the picture is missing
  EXPECT_NE(from_file.out.find("\tExcluded link\texcluded\t"), std::string::npos) << from_file.out;
  const Invocation over = Check("--format json --exclude nothing" + site);
  EXPECT_EQ(over.out.find("\"kind\": \"excluded\""), std::string::npos) << over.out;
  EXPECT_NE(over.out.find("\"broken-link\""), std::string::npos);

  work_.Write("other.toml", "format = \"junit\"\n");
  EXPECT_NE(Check("--config other.toml" + site).out.find("<testsuites"), std::string::npos);
  work_.Write("bad.toml", "\nformat = \"xml\"\n");
  const Invocation bad = Check("--config bad.toml" + site);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad.toml: --format takes table, tsv, json, junit or sarif"),
            std::string::npos)
      << bad.err;
  EXPECT_EQ(Check("--config none.toml" + site).status, 2);
}

// What code scanning needs to put each alert on its line, and to know an
// alert again after the page changed above it.
TEST_F(CiRunTest, SarifIsReadyForCodeScanning) {
  WriteSmallSite();
  cwd_ = site_.path();
  const auto sarif = [&] {
    const Invocation run = Check(Common() + "--layout --format sarif .");
    EXPECT_TRUE(Valid("sarif", run.out)) << run.out;
    return Json::parse(run.out)["runs"][0];
  };
  const Json run = sarif();
  const Json& driver = run["tool"]["driver"];
  EXPECT_EQ(driver["informationUri"], "https://quorvel.example/");
  EXPECT_EQ(driver["rules"].size(), 8u);
  for (const Json& rule : driver["rules"]) {
    for (const char* member : {"id", "name", "helpUri"}) {
      EXPECT_TRUE(rule[member].is_string()) << rule;
    }
    for (const char* text : {"shortDescription", "fullDescription"}) {
      EXPECT_FALSE(rule[text]["text"].get<std::string>().empty()) << rule;
    }
    EXPECT_FALSE(rule["help"]["text"].get<std::string>().empty()) << rule;
    EXPECT_FALSE(rule["help"]["markdown"].get<std::string>().empty()) << rule;
    EXPECT_TRUE(std::regex_match(rule["name"].get<std::string>(), std::regex("[A-Z][A-Za-z]+")));
  }
  EXPECT_EQ(run["originalUriBaseIds"]["SRCROOT"]["uri"], "file://" + site_.path() + "/");
  std::set<std::string> uris;
  std::vector<std::string> fingerprints;
  for (const Json& result : run["results"]) {
    const Json& artifact = result["locations"][0]["physicalLocation"]["artifactLocation"];
    EXPECT_EQ(artifact["uriBaseId"], "SRCROOT");
    uris.insert(artifact["uri"]);
    EXPECT_GE(result["locations"][0]["physicalLocation"]["region"]["startLine"], 1);
    EXPECT_EQ(result["message"]["text"].get<std::string>().back(), '.');
    fingerprints.push_back(result["partialFingerprints"]["quorvelFinding/v1"]);
  }
  EXPECT_EQ(uris, (std::set<std::string>{"docs/guide.htm", "index.htm"}));
  EXPECT_EQ(std::set<std::string>(fingerprints.begin(), fingerprints.end()).size(),
            fingerprints.size());

  // Lines added above every finding move them, and keep their fingerprints.
  for (const char* page : {"index.htm", "docs/guide.htm"}) {
    site_.Write(page, "<!-- new -->\n\n" + site_.Read(page));
  }
  std::vector<std::string> moved;
  const Json again = sarif();
  for (const Json& result : again["results"]) {
    moved.push_back(result["partialFingerprints"]["quorvelFinding/v1"]);
  }
  EXPECT_EQ(moved, fingerprints);

  // A page outside the folder the run started in has an absolute address.
  cwd_ = work_.path();
  const Json outside = Json::parse(Check(Common() + "--format sarif '" + site_.path() + "'").out);
  const Json& artifact =
      outside["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"];
  EXPECT_EQ(artifact["uri"].get<std::string>().rfind("file://" + site_.path() + "/", 0), 0u);
  EXPECT_FALSE(artifact.contains("uriBaseId"));
}

// CI servers track a test by its name: a link's testcase keeps it when the
// page changes above the link.
TEST_F(CiRunTest, JunitHasATestcaseForEachLinkNamedAsWritten) {
  const std::string page = site_.Write(
      "index.htm", "<a href=\"here.htm\">\n<a href=\"gone.htm\">\n<a href=\"gone.htm\">\n");
  site_.Write("here.htm", "x");
  const auto junit = [&] { return Check(Common() + "--format junit '" + page + "'").out; };
  const std::string report = junit();
  EXPECT_TRUE(Valid("junit", report)) << report;
  const std::string testcases =
      "    <testcase name=\"here.htm\" classname=\"index.htm\" file=\"" + page +
      "\" line=\"1\"/>\n"
      "    <testcase name=\"gone.htm\" classname=\"index.htm\" file=\"" +
      page +
      "\" line=\"2\">\n"
      "      <failure type=\"broken-link\" message=\"line 2, column 10: The hypertext link "
      "points to a document that does not exists.\"/>\n"
      "      <failure type=\"broken-link\" message=\"line 3, column 10: The hypertext link "
      "points to a document that does not exists.\"/>\n"
      "    </testcase>\n";
  EXPECT_NE(report.find(testcases), std::string::npos) << report;
  EXPECT_NE(report.find("tests=\"2\" failures=\"2\""), std::string::npos);

  site_.Write("index.htm", "<p>new</p>\n" + site_.Read("index.htm"));
  const std::regex names("<testcase name=\"[^\"]*\"");
  const auto names_of = [&](const std::string& text) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), names);
         it != std::sregex_iterator(); ++it) {
      found.push_back(it->str());
    }
    return found;
  };
  EXPECT_EQ(names_of(junit()), names_of(report));
}

// What people trying the program for the first time run into.
TEST_F(CiRunTest, NewcomersFindTheUsualConventions) {
  const std::string page = site_.Write("index.htm", "<a href=\"index.htm\">\n");
  EXPECT_EQ(Check("-V").out, "quorvel-check " QUORVEL_VERSION "\n");
  EXPECT_NE(Check("-h").out.find("--report FORMAT=FILE"), std::string::npos);
  const Invocation typo = Check("--chek-web '" + page + "'");
  EXPECT_EQ(typo.status, 2);
  EXPECT_NE(typo.err.find("unknown option --chek-web; did you mean --check-web?"),
            std::string::npos)
      << typo.err;
  EXPECT_EQ(Check("--limit gif=abc '" + page + "'").status, 2);

  // A viewer that cannot start is told, and fails nothing.
  const Invocation viewer =
      Check(Common() + "--show-log --viewer quorvel-no-such-viewer '" + page + "'");
  EXPECT_EQ(viewer.status, 0);
  EXPECT_EQ(viewer.err,
            "quorvel-check: warning: the log was not shown: cannot start quorvel-no-such-viewer: "
            "no such program on PATH\n");

  // A one-page run makes its log folder, as a site run does.
  const Invocation new_folder =
      Check("--no-settings --log-folder '" + (logs_ / "new/sub") + "' '" + page + "'");
  EXPECT_EQ(new_folder.status, 0) << new_folder.err;
  EXPECT_NE(logs_.Read("new/sub/log.txt"), "<missing>");

  // A folder with a slash after it is the folder.
  EXPECT_EQ(Check(Common() + "--format tsv --root '" + site_.path() + "/' '" + page + "'").status,
            0);

  // Without logs: the output only.
  TempFolder no_logs;
  for (const std::string& path : {page, site_.path()}) {
    const Invocation run = Check("--no-settings --no-log --show-log --log-folder '" +
                                 no_logs.path() + "' '" + path + "'");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("Log"), std::string::npos) << run.out;
  }
  EXPECT_TRUE(std::filesystem::is_empty(no_logs.path()));
}

}  // namespace
