/*
 * Checks that nobody answers before Listen, and that afterwards the beacon reports its caption as
 * it is at the moment of each query. AskRunning runs the blocking client on a worker thread while
 * the test thread keeps processing events, so that the server's slot, which lives on this thread,
 * can answer.
 */
#include "gui/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <future>

namespace quorvel {
namespace {

/// Asks from another thread while this one serves, as another program would.
QString AskRunning(const QString& name) {
  auto answer =
      std::async(std::launch::async, [name] { return InstanceBeacon::RunningCaption(name); });
  // Without processing events here the server would never accept, and the client would time out
  // with an empty answer.
  while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
    QCoreApplication::processEvents();
  }
  return answer.get();
}

TEST(InstanceBeaconTest, ARunningWindowReportsItsCurrentCaption) {
  // The process id in the name keeps parallel test runs from answering each other.
  const QString name =
      QStringLiteral("quorvel-test-beacon-%1").arg(QCoreApplication::applicationPid());
  EXPECT_EQ(AskRunning(name), QString());

  QString caption = QStringLiteral("Tavrolin Quorvel 98");
  // The callback captures `caption` by reference, so reassigning it below changes the next answer.
  InstanceBeacon beacon(name, [&caption] { return caption; });
  ASSERT_TRUE(beacon.Listen());
  EXPECT_EQ(AskRunning(name), QStringLiteral("Tavrolin Quorvel 98"));

  caption = QStringLiteral("Tavrolin Quorvel 98 - index.htm");
  EXPECT_EQ(AskRunning(name), QStringLiteral("Tavrolin Quorvel 98 - index.htm"));
}

}  // namespace
}  // namespace quorvel
