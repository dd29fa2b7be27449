/*
 * Gives each test a temporary home folder and channels whose output can be read back. SetUp fills
 * the folder, names it in QUELMAR_HOME and builds the environment from the copied ombrel.ini.
 * makeChannel passes that environment and one recording output to each channel, so the channels of
 * a test share both.
 */
#pragma once

// What the scanner core's tests share: a home folder holding copies of the sample
// ombrel.ini and coeff.cfg, and channel outputs that record their lines.
#include "platform/codepage/codepage.h"
#include "scanner/channel/channel.h"
#include "scanner/channel/channeloutput.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace qm::scanner::testing {

class RecordingOutput : public ChannelOutput {
public:
    void logLine(const QString &line) override
    {
        const std::lock_guard lock(m_mutex);
        m_log.append(line);
    }
    void statusLine(const QString &line) override
    {
        const std::lock_guard lock(m_mutex);
        m_status.append(line);
    }
    // Returns a copy made while the lock is held, so the caller can go through it while other
    // threads still add lines.
    QStringList log() const
    {
        const std::lock_guard lock(m_mutex);
        return m_log;
    }
    QStringList status() const
    {
        const std::lock_guard lock(m_mutex);
        return m_status;
    }

private:
    mutable std::mutex m_mutex;
    QStringList m_log;
    QStringList m_status;
};

inline QString fixturePath(const char *name)
{
    return QStringLiteral(QUELMAR_SCANNER_FIXTURES "/") + QLatin1String(name);
}

// A home folder of its own with the sample files; tests may rewrite them.
class ScannerHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        copy("ombrel.ini");
        copy("coeff.cfg");
        // Built last because it takes the path of the ombrel.ini copied just above.
        environment = std::make_shared<ChannelEnvironment>(
            ChannelEnvironment{ombrel::Ombrel(path("ombrel.ini"), ombrel::Reader::Scanner), systemLocalTime});
    }
    void TearDown() override { qunsetenv("QUELMAR_HOME"); }

    QString path(const char *name) const { return QDir(home.path()).filePath(QLatin1String(name)); }
    void copy(const char *name)
    {
        // QFile::copy does not overwrite an existing file, so an earlier copy has to go first.
        QFile::remove(path(name));
        ASSERT_TRUE(QFile::copy(fixturePath(name), path(name)));
        // The copy takes over the permissions of its source; a read-only sample would otherwise
        // make writeIni fail to open it.
        QFile::setPermissions(path(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    // Replaces ombrel.ini with `text` (CR LF line ends, code page 1251).
    void writeIni(const QString &text)
    {
        QFile file(path("ombrel.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString crlf = text;
        crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        file.write(codepage::toCp1251(crlf));
    }
    const ombrel::Ombrel &ini() const { return environment->ini; }

    std::unique_ptr<CChannel> makeChannel(int index = 0)
    {
        return std::make_unique<CChannel>(index, output, environment);
    }

    QTemporaryDir home;
    std::shared_ptr<ChannelEnvironment> environment;
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
};

} // namespace qm::scanner::testing
