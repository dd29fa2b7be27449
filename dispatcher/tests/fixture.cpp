/*
 * Builds the surroundings a dispatcher test runs in. Partners come in two kinds: windows inside
 * the test process, whose handlers record what they receive, and programs linked into the programs
 * folder, which leave a log and their pids in the home folder. SetUp points the environment at the
 * programs folder before anything can be started. A test then writes settings, makes its queues
 * over the same file and drives them, and TearDown kills the started programs by their pid files.
 */
#include "dispatcher/tests/fixture.h"

#include "common/captions.h"
#include "common/channelmap.h"
#include "common/pollrequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <signal.h>
#include <unistd.h>

namespace qm::dispatcher::test {

// Entries are written as they are, four little-endian bytes each and without a range check, so a
// test can also build payloads that must be refused, such as -2 or 254.
QByteArray mapBytes(const std::vector<std::int32_t> &entries)
{
    QByteArray bytes(static_cast<qsizetype>(entries.size() * 4), '\0');
    for (std::size_t i = 0; i < entries.size(); ++i)
        qToLittleEndian(entries[i], bytes.data() + i * 4);
    return bytes;
}

QByteArray fullMap(std::initializer_list<std::pair<int, std::int32_t>> channels)
{
    ChannelMap map;
    for (const auto &[number, channel] : channels)
        EXPECT_TRUE(map.setChannel(number, channel));
    return map.toBytes();
}

std::uint64_t word(std::uint32_t number, int run, char letter)
{
    return *PollRequestWord::pack({number, run, letter, true});
}

// The handler holds `this`, so the object has to stay where it was built for as long as its window
// gets messages.
ScannerStandIn::ScannerStandIn() : window(QString(), QString::fromUtf16(Caption::Scanner))
{
    window.setHandler([this](const winmsg::Message &m) -> std::int32_t {
        if (m.msg == WM_POLL_REQUEST) {
            const std::uint64_t received = PollRequestWord::fromHalves(m.wParam, m.lParam);
            // Recorded before `answer` is called, because that callback may send messages back to
            // the dispatcher while the dispatcher still waits for the result.
            requests.push_back(received);
            return answer ? answer(received) : 1;
        }
        if (m.msg == WM_REMOTE_TRIGGER) {
            triggers.emplace_back(m.wParam, m.lParam);
            return 0;
        }
        if (m.msg == WM_SEND_CHANNEL_MAP && !channelMap.isEmpty()) {
            const winmsg::Hwnd dispatcher = winmsg::FindWindow(QString::fromUtf16(Caption::DispatcherClass),
                                                               QString::fromUtf16(Caption::Dispatcher));
            winmsg::SendCopyData(dispatcher, window.hwnd(), 0, channelMap);
        }
        others.push_back(m.msg);
        return 0;
    });
}

ViewerStandIn::ViewerStandIn()
    : window(QString::fromUtf16(Caption::ViewerClass), QString::fromUtf16(Caption::Viewer))
{
    window.setHandler([this](const winmsg::Message &m) -> std::int32_t {
        if (m.msg != WM_AUTO_REPORT)
            return window.defaultHandler(m);
        reports.emplace_back(m.wParam, m.lParam);
        return 1;
    });
}

TeskarStandIn::TeskarStandIn(RequestQueueWindow &queues)
    : window(QString::fromUtf16(Caption::DispatcherClass), QString::fromUtf16(Caption::Dispatcher))
{
    window.setHandler([this, &queues](const winmsg::Message &m) -> std::int32_t {
        // An empty result means the message is not one for the queues, and it falls to the
        // window's default handling.
        if (const auto result = queues.HandleMessage(m))
            return *result;
        return window.defaultHandler(m);
    });
}

void DispatcherTest::SetUp()
{
    MessagesTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(programsDir()));
    qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(programsDir()));
}

void DispatcherTest::TearDown()
{
    for (const QString &role : {QString::fromLatin1(Program::Scanner), QString::fromLatin1(Program::Viewer)}) {
        QFile pids(QDir(homeDir()).filePath(role + QStringLiteral(".pid")));
        if (!pids.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &pid : pids.readAll().split('\n')) {
            // The text after the last line break is empty and would convert to 0, and kill() with
            // pid 0 signals the whole process group, the test included.
            if (!pid.isEmpty())
                ::kill(pid.toInt(), SIGKILL);
        }
    }
    MessagesTest::TearDown();
}

ombrel::Ombrel DispatcherTest::ini() const
{
    return ombrel::Ombrel(QDir(homeDir()).filePath(QString::fromLatin1(ombrel::kFileName)),
                          ombrel::Reader::Dispatcher);
}

void DispatcherTest::write(const std::function<void(ombrel::Batch &)> &change) const
{
    ombrel::Batch batch;
    change(batch);
    // A failed assertion returns from this helper but not from the test that called it, which goes
    // on with the settings unwritten.
    ASSERT_TRUE(ini().apply(batch));
}

void DispatcherTest::addComputer(ombrel::Batch &batch, int number, int runs, bool callsIn) const
{
    auto computer = batch.qor(number);
    computer.write(ombrel::qor::name, QStringLiteral("ГРС %1").arg(number));
    computer.write(ombrel::qor::nrun, runs);
    if (callsIn)
        computer.write(ombrel::qor::IPServ, 1);
}

QueueTimings DispatcherTest::quickTimings()
{
    QueueTimings timings;
    // An hour is longer than a test lasts, so the timers stay silent and a test calls QueueStep
    // and ScheduleStep itself.
    timings.queueStep = 1h;
    timings.scheduleStep = 1h;
    timings.scannerAnswer = 2s;
    timings.viewerAnswer = 2s;
    timings.partnerStart = {10s, 50ms, 200ms};
    timings.scannerRestart = {50ms, 200ms, 60s};
    return timings;
}

std::unique_ptr<RequestQueueWindow> DispatcherTest::makeQueues(LocalClock clock, QueueTimings timings) const
{
    return std::make_unique<RequestQueueWindow>(ini(), std::move(clock), timings);
}

QString DispatcherTest::programsDir() const
{
    // The folder is a sibling of the home folder: /x/home gives /x/bin.
    return QFileInfo(homeDir()).dir().filePath(QStringLiteral("bin"));
}

void DispatcherTest::provideStandIn(const QString &name) const
{
    ASSERT_TRUE(QFile::link(QStringLiteral(DISPATCHER_STANDIN), QDir(programsDir()).filePath(name)));
}

QStringList DispatcherTest::standInLog(const QString &role) const
{
    QFile file(QDir(homeDir()).filePath(role + QStringLiteral(".log")));
    // No log yet reads as an empty list, so a test can poll this while the program is still coming
    // up.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace qm::dispatcher::test
