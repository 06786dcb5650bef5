/*
 * Hands each question to the inner prompts on the context object's thread, and blocks the calling
 * thread until the answer has been written into a local variable shared by reference.
 */
#include "gui/gui_thread_prompts.h"

#include <QThread>

namespace quorvel {

template <typename Ask>
void GuiThreadPrompts::OnGuiThread(Ask&& ask) {
  // On the context's own thread, a blocking queued call would wait for itself forever, so the
  // question is asked directly.
  if (QThread::currentThread() == context_.thread()) {
    ask();
    return;
  }
  QMetaObject::invokeMethod(&context_, std::forward<Ask>(ask), Qt::BlockingQueuedConnection);
}

void GuiThreadPrompts::ShowMessage(MessageIcon icon, const std::string& title,
                                   const std::string& text) {
  OnGuiThread([&] { inner_.ShowMessage(icon, title, text); });
}

std::optional<std::string> GuiThreadPrompts::AskText(const std::string& prompt,
                                                     const std::string& title) {
  std::optional<std::string> answer;
  // `answer` can be read as soon as this returns, because the blocking call returns only once the
  // lambda has run.
  OnGuiThread([&] { answer = inner_.AskText(prompt, title); });
  return answer;
}

InfoBoxAnswer GuiThreadPrompts::AskInfoBox(const std::string& title, const std::string& message,
                                           int icon, bool ok_only) {
  InfoBoxAnswer answer;
  OnGuiThread([&] { answer = inner_.AskInfoBox(title, message, icon, ok_only); });
  return answer;
}

}  // namespace quorvel
