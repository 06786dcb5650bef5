#include "gui/gui_thread_prompts.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>
#include <vector>

namespace quorvel {
namespace {

/// Answers every question and notes the thread each was asked on.
class ThreadNotingPrompts final : public UserPrompts {
 public:
  void ShowMessage(MessageIcon /*icon*/, const std::string& /*title*/,
                   const std::string& /*text*/) override {
    threads.push_back(QThread::currentThread());
  }
  std::optional<std::string> AskText(const std::string& prompt,
                                     const std::string& /*title*/) override {
    threads.push_back(QThread::currentThread());
    return "answer to " + prompt;
  }
  InfoBoxAnswer AskInfoBox(const std::string& /*title*/, const std::string& /*message*/,
                           int /*icon*/, bool /*ok_only*/) override {
    threads.push_back(QThread::currentThread());
    return {2, true};
  }
  std::vector<QThread*> threads;
};

// AutoRepair asks from the run's worker thread; the dialogs must open on the
// windows' thread, and the run must get their answers.
TEST(GuiThreadPromptsTest, TheRunsQuestionsAreAskedOnTheWindowsThread) {
  QObject windows;
  ThreadNotingPrompts inner;
  GuiThreadPrompts prompts(inner, windows);
  std::optional<std::string> text;
  InfoBoxAnswer box;
  std::atomic<bool> done = false;
  std::thread run([&] {
    prompts.ShowMessage(MessageIcon::kInformation, "t", "m");
    text = prompts.AskText("where?", "t");
    box = prompts.AskInfoBox("t", "m", 7, false);
    done = true;
  });
  QTRY_VERIFY(done.load());
  run.join();
  EXPECT_EQ(text, "answer to where?");
  EXPECT_EQ(box.button, 2);
  EXPECT_TRUE(box.dont_show_again);
  // Asked on the windows' thread itself, the question goes straight in.
  EXPECT_EQ(prompts.AskText("here?", "t"), "answer to here?");
  EXPECT_EQ(inner.threads, std::vector<QThread*>(4, windows.thread()));
}

}  // namespace
}  // namespace quorvel
