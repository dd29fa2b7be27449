#pragma once

#include "adapter/declarations/log.h"
#include "testsupport/logcapture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// What the adapter's tests share: a home folder and a window-message folder of
// their own, ini files written into them, and the adapter's log collected.
namespace qm::adapter::test {

// The adapter's log while a test looks: LogCapture log(lcAdapter()).
using qm::test::LogCapture;

class AdapterTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString homePath() const { return home_.path(); }
    QString inHome(const QString &relative) const { return QDir(home_.path()).filePath(relative); }
    // Writes a file under the home folder with CR LF line ends (code page 1251 for ASCII text).
    void writeHomeFile(const QString &relative, const QByteArray &text) const;

  private:
    QTemporaryDir home_;
    QTemporaryDir runtime_;
};

} // namespace qm::adapter::test
