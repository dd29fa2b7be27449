// The main roads of the complex end to end: the dispatcher's poll requests through
// the scanner, the packet buffer and the adapter into the live tables for every
// archive kind of every emulated family, calling-in devices through the network
// server beside them; the static parameters and current values of every family;
// and the chain under faults: the adapter killed during polls, a device falling
// silent in the middle of a read, noise on a serial line.
//
// The expected rows are the golden files of goldens/, checked by hand against the
// fixed archives of archives/ and the facts the emulated devices tell
// (emulators/device/factreplies.h).
#include "endtoend/tests/chain.h"

#include "common/captions.h"
#include "common/messages.h"
#include "testsupport/timelimit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>

namespace qm::endtoend::test {
namespace {

const QString kAdapter = QString::fromUtf16(Caption::Adapter);

// One poll of a computer and where its records end up.
struct Poll {
    char letter;
    QString table;
};

struct Family {
    QString name; // also its archive, unless another is named
    int number;
    QList<Poll> polls;
    QString archive = {};

    QString archiveName() const { return archive.isEmpty() ? name : archive; }
};

int pipeOf(int number) { return number * 10 + 1; }

// What the closing table shows of one poll.
struct Timing {
    QString family;
    char letter;
    int inEmulator; // records of the archive; 0 for the identification
    int stored;
    qint64 milliseconds;
};

void printTimings(const QList<Timing> &timings)
{
    std::printf("%-10s %-5s %12s %8s %8s\n", "family", "kind", "in emulator", "stored", "ms");
    for (const Timing &t : timings) {
        const QString inEmulator = t.inEmulator > 0 ? QString::number(t.inEmulator) : QStringLiteral("-");
        std::printf("%-10s %-5c %12s %8d %8lld\n", qPrintable(t.family), t.letter, qPrintable(inEmulator), t.stored,
                    t.milliseconds);
    }
    std::fflush(stdout);
}

class EndToEnd : public ChainTest {
  protected:
    // What the programmed parameters of the calling-in devices tell of them stands in
    // their sections: the first measures with an orifice, the second with a counter
    // of type "RVG G250", model "BK".
    void expectCallingInFacts() const
    {
        namespace key = ombrel::qor;
        const auto section = [this](std::uint32_t serial) { return ombrel().qor(int(serial)); };
        ASSERT_TRUE(
            pumpUntil([&] { return section(kFirstSerial + 1).read(key::AlgStr) == QStringLiteral("GOST-30319"); }, 5s));
        for (const std::uint32_t serial : {kFirstSerial, kFirstSerial + 1}) {
            const bool orifice = serial == kFirstSerial;
            const auto facts = section(serial);
            EXPECT_EQ(facts.read(key::run, 1), orifice ? QStringLiteral("Vyezd-1 Severnyi uchastok")
                                                       : QStringLiteral("Vyezd-2 Zapadnyi uchastok"));
            EXPECT_EQ(facts.read(key::count_type, 1), orifice ? QStringLiteral("") : QStringLiteral("RVG G250BK"));
            EXPECT_EQ(facts.read(key::Zav_N), QString::number(serial));
            EXPECT_EQ(facts.read(key::complname), QStringLiteral("GRS Vostochnaya"));
            EXPECT_EQ(facts.read(key::versPOstr), QStringLiteral("V45.26"));
            EXPECT_EQ(facts.read(key::AlgStr), QStringLiteral("GOST-30319"));
            EXPECT_TRUE(facts.read(key::configDate) == (ombrel::DeviceDate{2024, 2, 29, 9})) << serial;
            EXPECT_TRUE(facts.read(key::hourlyArchiveBegin) == (ombrel::DeviceDate{2024, 1, 1, 10})) << serial;
            EXPECT_TRUE(facts.read(key::dailyArchiveBegin) == (ombrel::DeviceDate{2023, 6, 1, 10})) << serial;
            EXPECT_EQ(facts.read(key::HourBase), 2);
            EXPECT_EQ(facts.read(key::SutkiBase), 4);
        }
    }

    // The table holds the golden rows of the pipe.
    bool storedAsGolden(const QString &table, int pipe) const
    {
        return rows(table, pipe) == goldenRows(table, pipe);
    }
};

// The families poll at once, each on its own channel, one request after the other as
// the dispatcher's queues do: identification first (the adapter stores no archive of
// a pipe without it), then every archive kind.
TEST_F(EndToEnd, PollsOfEveryFamilyAndCallingInRecordsStoreTheGoldenRows)
{
    const QList<Family> families = {
        {QStringLiteral("mirelda"),
         1,
         {{'i', QStringLiteral("ident")},
          {'d', QStringLiteral("sutki")},
          {'h', QStringLiteral("hour1")},
          {'r', QStringLiteral("rour")},
          {'a', QStringLiteral("avar")},
          {'u', QStringLiteral("vmesh")},
          {'k', QStringLiteral("cykl")},
          {'L', QStringLiteral("sutavar")},
          {'y', QStringLiteral("ident")}}},
        {QStringLiteral("tarvenix"),
         2,
         {{'i', QStringLiteral("ident")},
          {'d', QStringLiteral("sutki")},
          {'h', QStringLiteral("hour1")},
          {'a', QStringLiteral("avar")},
          {'u', QStringLiteral("vmesh")}}},
        {QStringLiteral("cosvari"),
         1005,
         {{'i', QStringLiteral("ident")},
          {'d', QStringLiteral("sutki")},
          {'h', QStringLiteral("hour1")},
          {'r', QStringLiteral("rour")},
          {'a', QStringLiteral("avar")},
          {'u', QStringLiteral("vmesh")}}},
        {QStringLiteral("mirelda45"),
         3,
         {{'i', QStringLiteral("ident")}, {'d', QStringLiteral("sut38")}, {'h', QStringLiteral("hour1")}}},
        {QStringLiteral("eeprom"),
         4,
         {{'i', QStringLiteral("ident")},
          {'d', QStringLiteral("sutki")},
          {'h', QStringLiteral("hour1")},
          {'b', QStringLiteral("bezop")},
          {'F', QStringLiteral("gasfxp")}}},
        {QStringLiteral("delvane"),
         5,
         {{'i', QStringLiteral("ident")}, {'d', QStringLiteral("sutki")}, {'h', QStringLiteral("hour1")}}},
        {QStringLiteral("pendrel"),
         6,
         {{'i', QStringLiteral("ident")}, {'d', QStringLiteral("sutki")}, {'h', QStringLiteral("hour1")}},
         QStringLiteral("mirelda")},
        {QStringLiteral("quindle"), 7, {{'i', QStringLiteral("ident")}, {'y', QStringLiteral("stat")}},
         QStringLiteral("tarvenix")},
        {QStringLiteral("pelmark"), 8, {{'I', QStringLiteral("ident")}}},
    };
    startChain(
        {mirelda(), tarvenix(), cosvari(), mirelda45(), mireldaEeprom(), delvane(), pendrel(), quindle(), pelmark()},
        2);
    startCallingIn(2, 3, true);

    struct Progress {
        int next = 0;
        bool offered = false;
        QElapsedTimer timer;
    };
    QList<Progress> progress(families.size());
    QList<Timing> timings;
    const auto allPolled = [&] {
        for (qsizetype f = 0; f < families.size(); ++f) {
            if (progress[f].next < families[f].polls.size())
                return false;
        }
        return true;
    };
    QElapsedTimer whole;
    whole.start();
    // One dump of a table a round, shared by the computers that wait on it.
    QHash<QString, QStringList> dumps;
    const auto dumpOf = [&](const QString &table) -> const QStringList & {
        auto dump = dumps.find(table);
        return dump != dumps.end() ? *dump : *dumps.insert(table, rows(table));
    };
    while (!allPolled() && whole.elapsed() < qm::test::timeLimitMs(100s)) {
        dumps.clear();
        for (qsizetype f = 0; f < families.size(); ++f) {
            const Family &family = families[f];
            Progress &p = progress[f];
            if (p.next >= family.polls.size())
                continue;
            const Poll &poll = family.polls[p.next];
            if (!p.offered) {
                p.offered = tryOffer(family.number, poll.letter);
                p.timer.start();
            } else if (const QStringList stored = pipeRows(dumpOf(poll.table), pipeOf(family.number));
                       stored == goldenRows(poll.table, pipeOf(family.number))) {
                timings.append({family.name, poll.letter, archiveRecords(family.archiveName(), poll.letter),
                                int(stored.size()), p.timer.elapsed()});
                ++p.next;
                p.offered = false;
            }
        }
        pumpUntil([] { return false; }, 100ms);
    }
    printTimings(timings);
    for (qsizetype f = 0; f < families.size(); ++f) {
        const Family &family = families[f];
        const int next = progress[f].next;
        if (next >= family.polls.size())
            continue;
        const Poll &poll = family.polls[next];
        ADD_FAILURE() << family.name.toStdString() << ": no golden rows after the poll of '" << poll.letter << "' in "
                      << poll.table.toStdString() << "; the pipe's rows:\n"
                      << rows(poll.table, pipeOf(family.number)).join(QLatin1Char('\n')).toStdString();
    }
    ASSERT_TRUE(allPolled());

    ASSERT_TRUE(pumpUntil([this] { return callingInFinished(); }, 20s)) << "the calling-in devices did not finish";
    for (std::uint32_t serial : {kFirstSerial, kFirstSerial + 1}) {
        for (const char *table : {"sut38", "rour", "avar", "vmesh", "sutavar38", "stat", "mgnov"})
            EXPECT_TRUE(pumpUntil([&] { return storedAsGolden(QLatin1String(table), int(serial)); }, 10s))
                << serial << " " << table;
    }
    expectCallingInFacts();
    std::printf("all polls and calling-in records stored in %lld ms\n", whole.elapsed());

    // The static parameters and current values of the polled pipes have tests of their own.
    for (const char *table : {"sutki", "hour1", "rour", "sut38", "avar", "vmesh", "cykl", "sutavar", "bezop",
                              "sutavar38", "gasfxp", "ident"})
        expectGoldenRows(QLatin1String(table));
}

// The families that tell their static parameters and current values, each on its
// own channel.
const std::vector<int> kFamiliesWithStatics = {1, 2, 1005, 3, 4, 5, 6};

// A poll of the static parameters or the current values of every family stores the
// pipe's one row with what the emulated device sent, and the packet buffer sets no
// packet aside.
class EveryFamily : public EndToEnd {
  protected:
    void expectPollsStoredAsSent(char letter, const QString &table)
    {
        startChain({mirelda(), tarvenix(), cosvari(), mirelda45(), mireldaEeprom(), delvane(), pendrel()});
        // The identification first: the adapter stores nothing of a pipe it has no ident row of.
        for (const int number : kFamiliesWithStatics) {
            ASSERT_TRUE(offer(number, 'i')) << number;
            ASSERT_TRUE(offer(number, letter)) << number;
        }
        for (const int number : kFamiliesWithStatics)
            EXPECT_TRUE(pumpUntil([&] { return storedAsGolden(table, pipeOf(number)); }, 30s))
                << number << ":\n"
                << rows(table, pipeOf(number)).join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(homeDir()).filePath(QStringLiteral("buf_dead.txt"))));
    }
};

TEST_F(EveryFamily, EveryFamilyStaticPollStoresWhatTheDeviceSent)
{
    expectPollsStoredAsSent('s', QStringLiteral("stat"));
}

TEST_F(EveryFamily, EveryFamilyCurrentPollStoresWhatTheDeviceSent)
{
    expectPollsStoredAsSent('c', QStringLiteral("mgnov"));
}

// The scanner hands its records to the packet buffer, which keeps them while the
// adapter is gone; the scanner starts the adapter again for its next request, and
// every record of the read before reaches the table.
TEST_F(EndToEnd, AdapterKilledDuringAPollLosesNoScannerPacket)
{
    startChain({mirelda({QStringLiteral("--reply-delay"), QStringLiteral("150"), QStringLiteral("--page-records"),
                         QStringLiteral("3")})});
    ASSERT_TRUE(offer(1, 'i'));
    ASSERT_TRUE(pumpUntil([this] { return storedAsGolden(QStringLiteral("ident"), pipeOf(1)); }, 15s));

    const pid_t adapter = ownerOf(kAdapter);
    ASSERT_NE(adapter, 0);
    ASSERT_TRUE(offer(1, 'd'));
    // The adapter has told the last stored day and the first page has come: the
    // scanner asks for the second one.
    ASSERT_TRUE(pumpUntil([this] { return scannerLogHas("aa 01 0e 14 01 01"); }, 15s));
    ASSERT_EQ(::kill(adapter, SIGKILL), 0);
    ASSERT_TRUE(pumpUntil([&] { return ownerOf(kAdapter) != adapter; }, 10s));

    ASSERT_TRUE(offer(1, 'h'));
    EXPECT_TRUE(pumpUntil([this] { return storedAsGolden(QStringLiteral("sutki"), pipeOf(1)); }, 30s))
        << rows(QStringLiteral("sutki"), pipeOf(1)).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(pumpUntil([this] { return storedAsGolden(QStringLiteral("hour1"), pipeOf(1)); }, 30s))
        << rows(QStringLiteral("hour1"), pipeOf(1)).join(QLatin1Char('\n')).toStdString();
    const pid_t restarted = ownerOf(kAdapter);
    EXPECT_NE(restarted, 0);
    EXPECT_NE(restarted, adapter);
}

// The programs of the road, by the captions of their windows.
const QString kScanner = QString::fromUtf16(Caption::Scanner);
const QStringList kRoad = {kAdapter, QString::fromUtf16(Caption::NetServer), QString::fromUtf16(Caption::PacketBuffer)};

class RoadBack : public EndToEnd {
  protected:
    // Kills the programs of these windows at the same moment, while no device calls;
    // a device that calls at once is answered within `within` of the kill, and one
    // process of each, not the killed one, runs.
    void killAtOnceAndCall(const QStringList &programs, std::chrono::milliseconds within)
    {
        std::vector<pid_t> killed;
        for (const QString &caption : programs) {
            killed.push_back(ownerOf(caption));
            ASSERT_NE(killed.back(), 0) << caption.toStdString();
        }
        for (const pid_t pid : killed)
            ASSERT_EQ(::kill(pid, SIGKILL), 0);
        QElapsedTimer sinceKill;
        sinceKill.start();
        startCallingIn(1, 1);
        ASSERT_TRUE(pumpUntil([this] { return callingInStats(0).answered == 1; },
                              within - std::chrono::milliseconds(sinceKill.elapsed())))
            << "no answer within " << within.count() << " ms of the kill";
        std::printf("%lld programs killed at once: a device answered after %lld ms\n",
                    static_cast<long long>(programs.size()), static_cast<long long>(sinceKill.elapsed()));
        std::fflush(stdout);
        for (qsizetype k = 0; k < programs.size(); ++k) {
            EXPECT_EQ(winmsg::EnumWindows(QString(), programs[k]).size(), 1) << programs[k].toStdString();
            EXPECT_NE(ownerOf(programs[k]), killed[std::size_t(k)]) << programs[k].toStdString();
        }
    }

    // Once the scanner is told to close: the scanner ends, the adapter is told to
    // quit, as scripts/run does, and nothing of the road comes back.
    void expectClosedForGood()
    {
        ASSERT_TRUE(pumpUntil([] { return winmsg::FindWindow(QString(), kScanner) == 0; }, 20s));
        winmsg::PostMessage(winmsg::FindWindow(QString(), kAdapter), WM_QUIT, 0, 0);
        const auto roadGone = [] {
            return std::all_of(kRoad.begin(), kRoad.end(), [](const QString &c) { return ownerOf(c) == 0; });
        };
        ASSERT_TRUE(pumpUntil(roadGone, 10s));
        // Longer than a keeper's first pause: nothing is started again.
        pumpUntil([] { return false; }, 3s);
        EXPECT_TRUE(roadGone());
        EXPECT_EQ(ownerOf(kScanner), 0);
    }
};

// No device calls, and the adapter, the network server and the packet buffer are
// killed at the same moment: the scanner, which runs at every site, starts the
// adapter again, which starts the server, which starts the packet buffer. A device
// that calls at once is answered within 15 s, and one process of each runs. Closed
// as the complex closes, the road stays closed.
TEST_F(RoadBack, RoadBackAllThreeKilledAtOnceAnswerACallWithinFifteenSeconds)
{
    startChain({}, 1);
    ASSERT_NO_FATAL_FAILURE(killAtOnceAndCall(kRoad, 15s));
    // The dispatcher closes the scanner.
    winmsg::PostMessage(winmsg::FindWindow(QString(), kScanner), WM_CLOSE, 0, 0);
    expectClosedForGood();
}

// The dispatcher runs at every site and keeps the scanner, which keeps the adapter,
// which starts the network server, which starts the packet buffer. All four killed
// at once with no device calling: each comes back, one process of each, and a device
// that calls at once is answered within 30 s. Closed as scripts/run closes the
// complex (the dispatcher ended, then the adapter told to quit), none comes back.
TEST_F(RoadBack, RoadBackWithScannerAllFourKilledAtOnceAnswerACallWithinThirtySeconds)
{
    startChain({}, 1, Start::ByDispatcher);
    ASSERT_NO_FATAL_FAILURE(killAtOnceAndCall(QStringList{kScanner} + kRoad, 30s));
    endDispatcher();
    expectClosedForGood();
}

// The device answers its identification (four replies) and two pages of three days,
// then keeps silent for both tries of the third page: the scanner stores the six days
// it has and tells the dispatcher; the next poll reads the rest.
TEST_F(EndToEnd, DeviceFallingSilentMidReadKeepsWhatCameAndTheNextPollReadsTheRest)
{
    startChain({mirelda({QStringLiteral("--page-records"), QStringLiteral("3"), QStringLiteral("--fault"),
                         QStringLiteral("answer:6"), QStringLiteral("--fault"), QStringLiteral("silence:2")})});
    ASSERT_TRUE(offer(1, 'i'));
    ASSERT_TRUE(pumpUntil([this] { return storedAsGolden(QStringLiteral("ident"), pipeOf(1)); }, 15s));

    ASSERT_TRUE(offer(1, 'd'));
    ASSERT_TRUE(pumpUntil([this] { return requestEnded(1, 'd'); }, 20s)) << "no word of the silent device";
    const QStringList days = goldenRows(QStringLiteral("sutki"), pipeOf(1));
    EXPECT_TRUE(pumpUntil([&] { return rows(QStringLiteral("sutki"), pipeOf(1)) == days.mid(0, 6); }, 10s))
        << rows(QStringLiteral("sutki"), pipeOf(1)).join(QLatin1Char('\n')).toStdString();

    ASSERT_TRUE(offer(1, 'd'));
    EXPECT_TRUE(pumpUntil([&] { return rows(QStringLiteral("sutki"), pipeOf(1)) == days; }, 20s))
        << rows(QStringLiteral("sutki"), pipeOf(1)).join(QLatin1Char('\n')).toStdString();
}

// Every reply of the serial line comes after stray bytes: the scanner reads past
// them, and what it stores is what a clean line gives.
TEST_F(EndToEnd, GarbageOnASerialLineIsReadPast)
{
    startChain({mirelda({QStringLiteral("--fault"), QStringLiteral("noise:-1")})});
    ASSERT_TRUE(offer(1, 'i'));
    ASSERT_TRUE(pumpUntil([this] { return storedAsGolden(QStringLiteral("ident"), pipeOf(1)); }, 15s));
    ASSERT_TRUE(offer(1, 'd'));
    EXPECT_TRUE(pumpUntil([this] { return storedAsGolden(QStringLiteral("sutki"), pipeOf(1)); }, 20s))
        << rows(QStringLiteral("sutki"), pipeOf(1)).join(QLatin1Char('\n')).toStdString();
}

// Other ombrel.ini and Tarvenix.ini files lie in the configuration folder than in
// the home folder: the scanner, the adapter, the network server and the packet
// buffer all read the home folder's, so the chain comes up on its port, polls the
// computer its file names and stores where its file says.
using ConfigLocation = EndToEnd;

TEST_F(ConfigLocation, EveryProgramOfTheChainReadsTheHomeFolderFiles)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const auto write = [&elsewhere](const char *name, const QByteArray &text) {
        QFile file(QDir(elsewhere.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("ombrel.ini", "[SERV_PAR]\r\nportserv=1\r\n[qor1]\r\ntype=tarvenix\r\ncom=9\r\n");
    write("Tarvenix.ini", "[Files]\r\nBase_Path=" + QFile::encodeName(elsewhere.filePath("base")) + "\r\n");
    qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(elsewhere.path()));

    startChain({mirelda()});
    ASSERT_TRUE(offer(1, 'i'));
    EXPECT_TRUE(pumpUntil([this] { return storedAsGolden(QStringLiteral("ident"), pipeOf(1)); }, 15s))
        << rows(QStringLiteral("ident"), pipeOf(1)).join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath("base")));
}

} // namespace
} // namespace qm::endtoend::test
