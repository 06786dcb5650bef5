// Runs the real quorvel-check program the way scripts and CI do: the
// fixture of the program's tests.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "temp_folder.h"

namespace quorvel::testing {

struct Invocation {
  int status = -1;
  std::string out;
  std::string err;
};

class QuorvelCheckTest : public ::testing::Test {
 protected:
  /// Variables for a shell command line that give each test its own
  /// settings, state, web answers and temporary folder, and no proxy.
  std::string OwnEnvironment() const {
    return "TMPDIR='" + work_.path() + "' XDG_CONFIG_HOME='" + (work_ / "config") +
           "' XDG_STATE_HOME='" + (work_ / "state") + "' XDG_CACHE_HOME='" + (work_ / "cache") +
           "' no_proxy='*' NO_PROXY='*' ";
  }

  Invocation Check(const std::string& args, const std::string& home = {},
                   const std::string& input = {}) {
    const std::string err_file = work_ / "stderr.txt";
    const std::string in_file = work_.Write("stdin.txt", input);
    std::string command =
        (cwd_.empty() ? std::string() : "cd '" + cwd_ + "' && ") + OwnEnvironment();
    if (!home.empty()) command += "QUORVEL_HOME='" + home + "' ";
    command += runner_ + std::string("'") + QUORVEL_CHECK_PATH + "' " + args + " <'" + in_file +
               "' 2>'" + err_file + "'";
    Invocation result;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, got);
    const int raw = ::pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.err = work_.Read("stderr.txt");
    return result;
  }

  /// Runs the program as user nobody when the tests run as root, who can
  /// read any file: the folders it needs are opened up first.
  void RunAsAnotherUserWhenRoot() {
    if (::geteuid() != 0) return;
    for (const TempFolder* folder : {&site_, &logs_, &work_}) ::chmod(folder->path().c_str(), 0777);
    runner_ = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  }

  /// The report checked against its schema in tests/data/schemas.
  bool Valid(const std::string& kind, const std::string& report) {
    const std::string file = work_.Write("report." + kind, report);
    const std::string command = std::string("python3 '") + QUORVEL_SCHEMA_DIR +
                                "/validate_report.py' " + kind + " '" + file + "' >&2";
    return std::system(command.c_str()) == 0;
  }

  TempFolder site_, logs_, work_;
  std::string runner_;
  /// Where the program runs; empty: where the tests run.
  std::string cwd_;
};

}  // namespace quorvel::testing
