#include "gui/qt_web_link_asker.h"

#include <QEventLoop>
#include <thread>
#include <utility>

#include "web/web_link_asker.h"

namespace quorvel {

QtWebLinkAsker::QtWebLinkAsker(web::WebCheckOptions options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {}

QtWebLinkAsker::~QtWebLinkAsker() = default;

void QtWebLinkAsker::Ask(const std::vector<std::string>& urls, const OnAnswer& on_answer) {
  {
    const std::lock_guard lock(mutex_);
    if (cancelled_) return;
    if (!checker_) {
      auto created = web::WebLinkChecker::Create(options_);
      if (!created) {
        error_ = created.error().Message();
        return;
      }
      checker_ = std::move(created).value();
    }
  }
  QEventLoop loop;
  // Answers and the end are posted to this thread in the order they happen,
  // so every answer is given before the loop quits.
  std::thread worker([&] {
    // A cancelled check leaves links without an answer, as Ask allows.
    static_cast<void>(checker_->Check(urls, [&](std::size_t index, const web::WebAnswer& answer) {
      QMetaObject::invokeMethod(
          this, [&on_answer, index, status = web::StatusOf(answer)] { on_answer(index, status); },
          Qt::QueuedConnection);
    }));
    QMetaObject::invokeMethod(
        this, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

void QtWebLinkAsker::Cancel() {
  const std::lock_guard lock(mutex_);
  cancelled_ = true;
  if (checker_) checker_->Cancel();
}

}  // namespace quorvel
