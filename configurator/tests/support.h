#pragma once

#include "platform/format/regional.h"
#include "platform/ui/messagebox.h"
#include "platform/winmsg/window.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace qm::configurator::test {

// What a stand-in for the viewer or the adapter received.
struct Received {
    QString window;
    std::uint32_t msg, wParam, lParam;
    bool operator==(const Received &) const = default;
};

inline void PrintTo(const Received &r, std::ostream *out)
{
    *out << r.window.toStdString() << " 0x" << std::hex << r.msg << std::dec << " " << r.wParam << " " << r.lParam;
}

// A window of the viewer's or the adapter's class and caption that notes what it receives.
class StandIn {
  public:
    StandIn(const QString &className, const QString &caption, std::vector<Received> &log) : m_window(className, caption)
    {
        m_window.setHandler([&log, caption](const winmsg::Message &m) {
            log.push_back({caption, m.msg, m.wParam, m.lParam});
            return 0;
        });
    }
    winmsg::Hwnd hwnd() const { return m_window.hwnd(); }

  private:
    winmsg::Window m_window;
};

// A home folder and a window-message folder of the test's own, the regional
// settings of Russia, and message boxes answered and kept instead of shown.
class ConfiguratorTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && runtime.isValid());
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        format::setCountryCode(QStringLiteral("7"));
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            messages.push_back(request);
            return int(ui::IDOK);
        });
    }
    void TearDown() override
    {
        ui::setMessageBoxHook({});
        format::setCountryCode({});
        qunsetenv("QUELMAR_HOME");
        qunsetenv("QUELMAR_RUNTIME_DIR");
    }

    static QString fixture(const char *name) { return QStringLiteral(CONFIGURATOR_FIXTURES "/") + QLatin1String(name); }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString iniPath() const { return QDir(home.path()).filePath(QStringLiteral("Tarvenix.ini")); }
    QString inHome(const QString &relative) const { return QDir(home.path()).filePath(relative); }

    // Tarvenix.ini in the home folder: a fixture, or the given lines (CR LF, code page 1251 for ASCII).
    void installFixture(const char *name)
    {
        ASSERT_TRUE(QFile::copy(fixture(name), iniPath()));
        QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    void writeIni(const QByteArray &text)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(text).replace("\n", "\r\n"));
    }

    QTemporaryDir home;
    QTemporaryDir runtime;
    std::vector<ui::MessageBoxRequest> messages;
};

} // namespace qm::configurator::test
