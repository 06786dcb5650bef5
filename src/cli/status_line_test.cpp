#include "cli/status_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

namespace quorvel::cli {
namespace {

using namespace std::chrono_literals;

/// What `err` holds once `expected` is in it, or all it holds after a long
/// while; read in a Pause, as the line's thread writes to it.
std::string Await(StatusLine& line, const std::ostringstream& err, const std::string& expected) {
  for (int i = 0; i < 2000; ++i) {
    {
      const StatusLine::Pause pause(&line);
      if (err.str().find(expected) != std::string::npos) return err.str();
    }
    std::this_thread::sleep_for(5ms);
  }
  const StatusLine::Pause pause(&line);
  return err.str();
}

TEST(StatusLineTest, RedrawsInPlaceCutToTheTerminalAndStepsAsideForOutput) {
  std::ostringstream err;
  std::atomic<int> step{1};
  StatusLine line(
      err, StatusLine::Mode::kInPlace, 1ms,
      [&step] { return step.load() == 1 ? std::string("12 of 40 pages") : "13 of 40 pages"; },
      [] { return 9; });
  // Cut so the cursor stays on the line.
  EXPECT_NE(Await(line, err, "\r12 of 40\x1b[K").find("\r12 of 40\x1b[K"), std::string::npos);
  step = 2;
  EXPECT_NE(Await(line, err, "\r13 of 40\x1b[K").find("\r13 of 40\x1b[K"), std::string::npos);

  // Output to the same terminal goes out in whole lines, each with the line
  // cleared before it.
  std::stringbuf out;
  {
    LineSafeBuffer buffer(out, &line);
    std::ostream stream(&buffer);
    stream << "Page  Objects";
    EXPECT_EQ(out.str(), "");
    stream << "\nindex.htm  3\ntail";
    EXPECT_EQ(out.str(), "Page  Objects\nindex.htm  3\n");
    {
      const StatusLine::Pause pause(&line);
      EXPECT_TRUE(err.str().ends_with("\r\x1b[K")) << err.str();
    }
  }
  EXPECT_EQ(out.str(), "Page  Objects\nindex.htm  3\ntail");

  line.Stop();
  EXPECT_TRUE(err.str().ends_with("\r\x1b[K"));
  line.Stop();
}

TEST(StatusLineTest, WithoutATerminalEachTickIsALineOfItsOwn) {
  std::ostringstream err;
  StatusLine line(
      err, StatusLine::Mode::kPlainLines, 1ms, [] { return std::string("3 of 9"); }, nullptr);
  const std::string shown = Await(line, err, "quorvel-check: 3 of 9\nquorvel-check: 3 of 9\n");
  EXPECT_TRUE(shown.starts_with("quorvel-check: 3 of 9\nquorvel-check: 3 of 9\n")) << shown;
  line.Stop();
  EXPECT_EQ(err.str().find('\r'), std::string::npos);
}

}  // namespace
}  // namespace quorvel::cli
