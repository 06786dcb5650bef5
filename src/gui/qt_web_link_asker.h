#pragma once

#include <QObject>
#include <memory>
#include <mutex>

#include "checker/run_interfaces.h"
#include "web/web_link_checker.h"

namespace quorvel {

/// Asks web links for the desktop program: the checker runs on a worker
/// thread while the window's event loop goes on, so the window stays
/// responsive and Cancel is heard; answers reach the run on the window's
/// thread as they come. One asker serves one run.
class QtWebLinkAsker final : public QObject, public WebLinkAsker {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(QtWebLinkAsker)

 public:
  explicit QtWebLinkAsker(web::WebCheckOptions options, QObject* parent = nullptr);
  ~QtWebLinkAsker() override;

  void Ask(const std::vector<std::string>& urls, const OnAnswer& on_answer) override;

  /// Why the checker could not start, or empty.
  const std::string& error() const { return error_; }

 public slots:
  /// Stops every request at once; answers not yet in never come.
  void Cancel();

 private:
  web::WebCheckOptions options_;
  std::mutex mutex_;
  std::unique_ptr<web::WebLinkChecker> checker_;
  bool cancelled_ = false;
  std::string error_;
};

}  // namespace quorvel
