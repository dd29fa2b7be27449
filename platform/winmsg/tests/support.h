#pragma once

#include "platform/winmsg/winmsg.h"
#include "testsupport/eventpump.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// What the tests of window messages and program starts share: an application
// object, a runtime and a home folder of their own, and peer programs.
namespace qm::winmsg::test {

using namespace std::chrono_literals;

// The QCoreApplication of the test program, made once.
void ensureApplication();

using qm::test::pumpUntil;

// The window of this class and caption once it exists, waiting at most the time
// (stretched in a sanitized build); 0 if it did not come.
Hwnd waitForWindow(const QString &className, const QString &caption, std::chrono::milliseconds timeout = 10s);

// Milliseconds that `work` took.
long long millisecondsOf(const std::function<void()> &work);

class MessagesTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString runtimeDir() const;
    QString homeDir() const;
    // The peer program with a window of this class and caption, started with the
    // further arguments; returns its window once it exists.
    Hwnd startPeer(const QString &className, const QString &caption, const QStringList &more = {},
                   QProcess **process = nullptr);
    static QString peerProgram();

  private:
    QTemporaryDir temporary_;
    std::vector<std::unique_ptr<QProcess>> peers_;
};

} // namespace qm::winmsg::test
