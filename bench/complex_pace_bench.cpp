// A poll of 31 days of hourly records in the running complex, against the device's
// own pace. On a fresh demo workspace (the demo's ombrel.ini, with computer 1, a
// Mirelda-protocol computer, on TCP to the device emulator, which answers each frame
// after 10 ms) the scanner starts as the dispatcher starts it (`scanner 0`), and its
// start-up chain follows: the database adapter, the network server, the packet
// buffer. The identification is polled first, as scripts/run does; then the hourly
// poll is asked for with WM_POLL_REQUEST as the dispatcher's manual page asks, and
// timed from that message to the scanner's log line that ends the poll ("Часовые
// данные считаны", once its records are handed over into the packet buffer's ring)
// and to the last of its rows in the adapter's hourly table. The device's pace is
// the frames the emulator took during the poll × its reply delay. The first poll
// makes the hourly table and is shown apart; before each further poll the rows are
// deleted, so that it reads the same month again into a table that is there.
//
//   complex_pace_bench [polls]       (default 7; a private Xvfb when there is no display)

#include "bench/demoini.h"
#include "bench/pairs.h"
#include "common/captions.h"
#include "common/messages.h"
#include "common/pollrequest.h"
#include "platform/codepage/codepage.h"
#include "platform/profile/profile.h"
#include "platform/winmsg/winmsg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

using namespace qm;
using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kComputer = 1;
constexpr int kPipe = kComputer * 10 + 1; // N_QorNit of its run 1
constexpr int kHours = 31 * 24;
constexpr auto kReplyDelay = 10ms;
constexpr auto kWait = 60s;
constexpr auto kLook = 1ms;

[[noreturn]] void fail(const std::string &problem)
{
    std::fprintf(stderr, "complex_pace_bench: %s\n", problem.c_str());
    std::exit(1);
}

double secondsSince(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// Looks at `done` every kLook until it holds; false after kWait.
template <class Done> bool waitUntil(Done done)
{
    for (const Clock::time_point until = Clock::now() + kWait; !done();) {
        if (Clock::now() > until)
            return false;
        std::this_thread::sleep_for(kLook);
    }
    return true;
}

QString caption(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The first of the device's hourly records: the start of last month, from which the
// workspace's ombrel.ini has the complex read.
QDateTime firstHour()
{
    const QDate today = QDate::currentDate();
    return QDateTime(QDate(today.year(), today.month(), 1).addMonths(-1), QTime(0, 0));
}

// The hourly records the scanner can find: those before the current hour.
int pastHours()
{
    const qint64 hours = firstHour().secsTo(QDateTime::currentDateTime()) / 3600;
    return int(std::min<qint64>(hours, kHours));
}

// The rows of the pipe in a table of the workspace's base folder, read as any
// reader of the tables reads them; 0 while the table is not there.
class Rows {
  public:
    Rows(fs::path file, std::string table) : file_(std::move(file)), table_(std::move(table)) {}
    ~Rows()
    {
        sqlite3_finalize(count_);
        sqlite3_close(db_);
    }

    int count()
    {
        if (!count_ && !open())
            return 0;
        sqlite3_reset(count_);
        return sqlite3_step(count_) == SQLITE_ROW ? sqlite3_column_int(count_, 0) : 0;
    }

  private:
    bool open()
    {
        if (!fs::exists(file_))
            return false;
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, ("select count(*) from \"" + table_ + "\" where N_QorNit = ?").c_str(), -1, &count_,
                               nullptr) != SQLITE_OK) {
            sqlite3_finalize(count_);
            sqlite3_close(db_);
            count_ = nullptr;
            db_ = nullptr;
            return false;
        }
        sqlite3_busy_timeout(db_, 1000);
        sqlite3_bind_int(count_, 1, kPipe);
        return true;
    }

    fs::path file_;
    std::string table_;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *count_ = nullptr;
};

// The device emulator's line, with the count of frames it took.
class Device {
  public:
    explicit Device(const QString &programs)
    {
        line_.start(
            programs + QStringLiteral("/deviceemu"),
            {QStringLiteral("--protocol"), QStringLiteral("mirelda"), QStringLiteral("--address"),
             QString::number(kComputer), QStringLiteral("--firmware"), QStringLiteral("30"), QStringLiteral("--tcp"),
             QStringLiteral("0"), QStringLiteral("--reply-delay"), QString::number(kReplyDelay.count()),
             QStringLiteral("--generate"),
             QStringLiteral("r,%1,%2,1h").arg(firstHour().toString(QStringLiteral("yyyy-MM-ddTHH:mm"))).arg(kHours)});
        const QByteArray served = nextLine();
        if (!served.startsWith("tcp 127.0.0.1:"))
            fail("the device emulator did not start");
        port_ = served.mid(14).trimmed().toInt();
    }
    ~Device()
    {
        line_.terminate();
        line_.waitForFinished();
    }

    int port() const { return port_; }

    long frames()
    {
        ::kill(pid_t(line_.processId()), SIGUSR1);
        const QByteArray answer = nextLine();
        if (!answer.startsWith("frames "))
            fail("the device emulator gave no count of its frames");
        return answer.mid(7).trimmed().toLong();
    }

  private:
    QByteArray nextLine()
    {
        while (!line_.canReadLine() && line_.waitForReadyRead(int(std::chrono::milliseconds(kWait).count()))) {
        }
        return line_.readLine();
    }

    QProcess line_;
    int port_ = 0;
};

// A fresh demo workspace whose computer 1 the device serves on TCP, read from the
// month of its first record on; no poll group, so that nothing but the timed polls
// asks the device.
void makeWorkspace(const fs::path &home, int port)
{
    fs::remove_all(home);
    fs::create_directories(home / "base");
    fs::create_directories(home / "reserve");
    fs::permissions(home, fs::perms::owner_all);
    fs::copy(QUELMAR_BENCH_TYPES_DIR, home / "Types", fs::copy_options::recursive);
    for (const std::string &problem :
         {bench::writeDemoOmbrel(QUELMAR_BENCH_DEMO_INI, home),
          bench::writeComplexIni(home / "Tarvenix.ini", "[Files]\nBase_Path=base\nBase_Rez=reserve\n")}) {
        if (!problem.empty())
            fail(problem);
    }
    profile::IniBatch batch;
    const QString computer = QStringLiteral("qor%1").arg(kComputer);
    batch.writeString(computer, QStringLiteral("connect"), QStringLiteral("TCP"));
    batch.writeString(computer, QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
    batch.writeInt(computer, QStringLiteral("PORT"), port);
    batch.writeInt(computer, QStringLiteral("YearBase"), firstHour().date().year());
    batch.writeInt(computer, QStringLiteral("MonthBase"), firstHour().date().month());
    batch.removeSection(QStringLiteral("gr1"));
    if (!profile::IniFile(QString::fromStdString((home / "ombrel.ini").string())).apply(batch))
        fail("cannot point computer 1 at the device");
}

// Asks the scanner for a poll with "Запись в БД" as the dispatcher's manual page does,
// again while it answers 0 (its channel is busy), `beforeEach` done before each ask;
// the moment of the ask it took.
template <class BeforeEach> Clock::time_point askForPoll(char letter, BeforeEach beforeEach)
{
    PollRequest request;
    request.number = kComputer;
    request.run = 1;
    request.letter = letter;
    request.writeToDatabase = true;
    const std::uint64_t word = *PollRequestWord::pack(request);
    Clock::time_point asked;
    const bool taken = waitUntil([&] {
        beforeEach();
        asked = Clock::now();
        const winmsg::SendResult sent =
            winmsg::SendMessage(winmsg::FindWindow(QString(), caption(Caption::Scanner)), WM_POLL_REQUEST,
                                PollRequestWord::low(word), PollRequestWord::high(word), 5s);
        return sent.answered() && sent.result != 0;
    });
    if (!taken)
        fail(std::string("the scanner did not take the poll '") + letter + "'");
    return asked;
}

// The scanner's log of the day in the workspace, read as it grows.
class ScannerLog {
  public:
    explicit ScannerLog(const fs::path &home)
        : file_(QString::fromStdString(
              (home /
               (QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".log")).toStdString())
                  .string()))
    {
    }

    // How often the line has been written so far.
    int count(const QString &text)
    {
        if (!file_.isOpen() && !file_.open(QIODevice::ReadOnly))
            return 0;
        read_ += file_.readAll();
        return int(read_.count(codepage::toCp1251(text)));
    }

  private:
    QFile file_;
    QByteArray read_;
};

// Ends the complex as the dispatcher's close does: the scanner, then the adapter,
// which takes the network server and the packet buffer with it.
void stopComplex(QProcess &scanner)
{
    scanner.terminate();
    scanner.waitForFinished(15000);
    winmsg::PostMessage(winmsg::FindWindow(QString(), caption(Caption::Adapter)), WM_QUIT, 0, 0);
    if (!waitUntil([] { return winmsg::EnumWindows().isEmpty(); })) {
        for (const winmsg::WindowInfo &window : winmsg::EnumWindows())
            ::kill(window.pid, SIGKILL);
    }
    scanner.kill();
    scanner.waitForFinished();
}

struct Round {
    double endOfPoll = 0; // seconds from the request to the scanner's end of the poll
    double lastRow = 0;   // to the last row in the adapter's table
    long frames = 0;
};

// The complex on a fresh workspace, from the scanner's start to the end of the
// identification's poll.
class Complex {
  public:
    Complex(const fs::path &home, const QString &programs) : home_(home), device_(programs), log_(home)
    {
        makeWorkspace(home, device_.port());
        if (::chdir(home.c_str()) != 0)
            fail("cannot enter " + home.string());
        qputenv("QUELMAR_HOME", QByteArray::fromStdString(home.string()));
        qputenv("QUELMAR_CONFIG_DIR", QByteArray::fromStdString(home.string()));
        scanner_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        scanner_.setWorkingDirectory(QString::fromStdString(home.string()));
        scanner_.start(programs + QStringLiteral("/scanner"), {QStringLiteral("0")});
        for (const char16_t *window : {Caption::Scanner, Caption::Adapter, Caption::NetServer, Caption::PacketBuffer}) {
            if (!waitUntil([window] { return winmsg::FindWindow(QString(), caption(window)) != 0; }))
                fail("no window " + caption(window).toStdString());
        }
        Rows idents(home / "base" / "ident.DB", "ident");
        askForPoll('i', [] {});
        if (!waitUntil([&] { return idents.count() > 0; }))
            fail("the identification was not stored");
    }
    ~Complex() { stopComplex(scanner_); }

    Round pollHourly()
    {
        const int ended = log_.count(caption(kEndOfPoll));
        // The scanner takes the poll once the poll before has sent its last frame: the
        // frames counted before the ask it took are none of this poll's.
        long framesBefore = 0;
        const Clock::time_point asked = askForPoll('r', [&] { framesBefore = device_.frames(); });
        Round round;
        if (!waitUntil([&] { return log_.count(caption(kEndOfPoll)) > ended; }))
            fail("the hourly poll did not end");
        round.endOfPoll = secondsSince(asked);
        const int expected = pastHours();
        if (!waitUntil([&] { return hours_.count() >= expected; }))
            fail("the hourly records were not stored: " + std::to_string(hours_.count()) + " of " +
                 std::to_string(expected) + " rows");
        round.lastRow = secondsSince(asked);
        round.frames = device_.frames() - framesBefore;
        return round;
    }

    // The pipe's hourly rows deleted, as a reader of the tables may, so that the
    // next poll reads the month again into a table that is there.
    void emptyHourlyTable()
    {
        sqlite3 *db = nullptr;
        const std::string delete_ = "delete from rour where N_QorNit = " + std::to_string(kPipe);
        const bool done =
            sqlite3_open_v2((home_ / "base" / "rour.DB").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_busy_timeout(db, 30000) == SQLITE_OK &&
            sqlite3_exec(db, delete_.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        if (!done || hours_.count() != 0)
            fail("the hourly rows could not be deleted");
    }

  private:
    static constexpr char16_t kEndOfPoll[] = u"Часовые данные считаны";

    fs::path home_;
    Device device_;
    QProcess scanner_;
    ScannerLog log_;
    Rows hours_{home_ / "base" / "rour.DB", "rour"};
};

} // namespace

int main(int argc, char **argv)
{
    bench::onADisplay(argv, QUELMAR_BENCH_WITH_DISPLAY);
    const int rounds = bench::countArgument(argc, argv, 7);
    if (rounds < 1)
        fail("usage: complex_pace_bench [polls]");
    char pattern[] = "/tmp/quelmar-complex-pace.XXXXXX";
    if (!mkdtemp(pattern))
        fail("no temporary folder");
    const fs::path root = pattern;
    fs::create_directory(root / "run");
    fs::permissions(root / "run", fs::perms::owner_all);
    setenv("QUELMAR_RUNTIME_DIR", (root / "run").c_str(), 1);
    setenv("QUELMAR_PROGRAMS_DIR", QUELMAR_BENCH_PROGRAMS_DIR, 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QCoreApplication application(argc, argv);
    const QString programs = QStringLiteral(QUELMAR_BENCH_PROGRAMS_DIR);

    bench::printLoad("before");
    std::vector<double> polls, rows, pollRatios, rowRatios;
    {
        Complex complex(root / "home", programs);
        for (int k = 0; k <= rounds; ++k) {
            if (k > 0)
                complex.emptyHourlyTable();
            const Round round = complex.pollHourly();
            const double pace = double(round.frames) * std::chrono::duration<double>(kReplyDelay).count();
            std::printf("  poll %d%s: %ld frames, device %.3f s, end of poll %.3f s (%.3f), last row %.3f s (%.3f)\n",
                        k, k == 0 ? " (makes the hourly table)" : "", round.frames, pace, round.endOfPoll,
                        round.endOfPoll / pace, round.lastRow, round.lastRow / pace);
            std::fflush(stdout);
            if (k == 0)
                continue;
            polls.push_back(round.endOfPoll);
            rows.push_back(round.lastRow);
            pollRatios.push_back(round.endOfPoll / pace);
            rowRatios.push_back(round.lastRow / pace);
        }
    }
    bench::printLoad("after");
    std::printf("hourly poll in the running complex / the device's pace: %s (target at most 1.1)\n",
                bench::spreadText(pollRatios, 3, "polls").c_str());
    std::printf("its last row stored / the device's pace: %s\n", bench::spreadText(rowRatios, 3, "polls").c_str());
    std::printf("  end of poll  %s s\n", bench::spreadText(polls, 3, "polls").c_str());
    std::printf("  last row     %s s\n", bench::spreadText(rows, 3, "polls").c_str());
    ::chdir("/");
    fs::remove_all(root);
    return 0;
}
