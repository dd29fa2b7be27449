#pragma once

// What the tests of the scanner's windows share: a home and runtime folder of
// their own with an ombrel.ini, the windows over a polling side that records what
// they ask of it, and the main dialog.
#include "platform/codepage/codepage.h"
#include "platform/ui/bridge.h"
#include "scanner/app/maindialog.h"
#include "testsupport/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qm::scanner::app::testing {

// The polling side as the windows see it: real channels and map, requests that
// are recorded instead of run, and workers that end as soon as they are stopped.
class RecordingEngine : public PollingEngine {
public:
    RecordingEngine(std::shared_ptr<const ChannelEnvironment> environment, const ScannerChannels::OutputFactory &outputs)
        : m_channels(std::move(environment), outputs)
    {
    }

    ScannerChannels &channels() override { return m_channels; }
    void BuildChannelMap() override { m_channels.BuildChannelMap(); }
    void StartRequest(const StartForm &form) override { starts.push_back(form); }
    void StopThread(int channel) override
    {
        stops.push_back(channel);
        m_channels.channel(channel).MarkFree();
    }
    void StopAndDisconnect(int channel, bool keep) override
    {
        EXPECT_FALSE(keep);
        disconnects.push_back(channel);
    }
    bool WaitUntilFree(int channel, std::chrono::milliseconds) override
    {
        waits.push_back(channel);
        return m_channels.channel(channel).IsFree();
    }
    winmsg::Hwnd AdapterWindow() const override { return 0; }

    std::vector<StartForm> starts;
    std::vector<int> stops;
    std::vector<int> disconnects;
    std::vector<int> waits;

private:
    ScannerChannels m_channels;
};

// Computers 1 and 2 share COM1 (channel 0), 5 is on COM2 (channel 1), 1005 on TCP
// (channel 2), 7 has no port; node 1 is the last one walked.
inline constexpr char kIni[] = "[groups]\nlastGr=1\n"
                               "[qor1]\ncom=1\nconnect=DIRECT\n"
                               "[qor2]\ncom=1\nconnect=DIRECT\n"
                               "[qor5]\ncom=2\nconnect=DIRECT\n"
                               "[qor7]\ncom=0\n"
                               "[qor1005]\ncom=3\nconnect=TCP\nIP=127.0.0.1\nPORT=4001\n";

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("QUELMAR_HOME", QFile::encodeName(m_home.path()));
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(path("run")));
        qm::test::application();
        writeIni(QString::fromUtf8(kIni));
    }
    void TearDown() override
    {
        dialog.reset();
        engine.reset();
        windows.reset();
        qunsetenv("QUELMAR_RUNTIME_DIR");
        qunsetenv("QUELMAR_HOME");
    }

    QString path(const char *name) const { return QDir(m_home.path()).filePath(QLatin1String(name)); }
    QString homePath() const { return m_home.path(); }
    void writeIni(const QString &text)
    {
        QFile file(path("ombrel.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QString crlf = text;
        file.write(codepage::toCp1251(crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
    }
    ombrel::Ombrel ini() const { return ombrel::Ombrel(path("ombrel.ini"), ombrel::Reader::Scanner); }

    // The windows and the main dialog, as the program makes them.
    void open(bool adapterKnown = true)
    {
        dialog.reset();
        engine.reset();
        windows.reset();
        auto environment = std::make_shared<ChannelEnvironment>(ChannelEnvironment{ini()});
        windows = std::make_unique<ScannerWindows>(ini(), [this] { return now; },
                                                   [this] { return dialog ? dialog->ReadForm().number : 1; });
        engine = std::make_unique<RecordingEngine>(environment, windowOutputs(*windows, logFile, bridge));
        dialog = std::make_unique<MainDialog>(ini(), *engine, *windows, logFile, adapterKnown);
    }

    template <typename W>
    W *control(QWidget *in, int id) const
    {
        return in->findChild<W *>(QStringLiteral("id%1").arg(id));
    }

    QDateTime now = QDateTime(QDate(2024, 3, 1), QTime(0, 30), Qt::UTC);
    ui::UiBridge bridge;
    ScannerLogFile logFile;
    std::unique_ptr<ScannerWindows> windows;
    std::unique_ptr<RecordingEngine> engine;
    std::unique_ptr<MainDialog> dialog;

private:
    QTemporaryDir m_home;
};

} // namespace qm::scanner::app::testing
