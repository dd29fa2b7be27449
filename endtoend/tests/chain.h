#pragma once

#include "common/config/ombrel.h"
#include "emulators/callingin/device.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

// The whole complex on a home folder of its own, as an operator starts it: emulated
// flow computers on pseudo-terminals and loopback TCP, the scanner (which starts the
// adapter, which starts the network server, which starts the packet buffer), and
// this test as the dispatcher "Teskar" that offers the scanner its poll requests.
// Calling-in devices call the network server from this process.
//
// The emulators serve the fixed archives of archives/, dated March 2024; every
// computer's section reads its archives from 2024-03-01 on (BaseDepth 2), so what
// is stored does not depend on the day the test runs.
namespace qm::endtoend::test {

using namespace std::chrono_literals;
using winmsg::test::pumpUntil;

// An emulated flow computer as the configuration file knows it.
struct Computer {
    int number = 0;        // the section [qor<number>]
    QString type;          // [qor<N>] type
    QStringList emulator;  // deviceemu arguments beside --pty or --tcp
    bool tcp = false;
    int firmware = 0;      // [qor<N>] nVersPO of Mirelda-protocol and Cosvari computers
};

// The three families of the demo: Mirelda protocol 1, Tarvenix 2, Cosvari 1005.
Computer mirelda(const QStringList &more = {});
Computer tarvenix(const QStringList &more = {});
Computer cosvari(const QStringList &more = {});
// A Mirelda-protocol computer of firmware 45 (section 3) that sends its values low
// byte first, serving archives/mirelda45.txt.
Computer mirelda45(const QStringList &more = {});
// A Mirelda-protocol computer of firmware 30 with its archives in eeprom (section
// 4), serving archives/eeprom.txt.
Computer mireldaEeprom(const QStringList &more = {});
// A Delvane computer of firmware 30 (section 5), serving archives/delvane.txt.
Computer delvane(const QStringList &more = {});
// A Pendrel computer of firmware 30 (section 6), serving the records of
// archives/mirelda.txt.
Computer pendrel(const QStringList &more = {});

// A Tarvenix computer (section 7) that tells by its identification that it is a
// Quindle calculating with three coefficients per steel; it sleeps.
Computer quindle(const QStringList &more = {});

// A chromatograph controller of firmware 6 (section 8).
Computer pelmark(const QStringList &more = {});

// Calling-in devices numbered by their serials from kFirstSerial on.
constexpr std::uint32_t kFirstSerial = 20001;

class ChainTest : public winmsg::test::MessagesTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The tables of the chain on this table server (a connection string without the
    // password) in place of files; called before startChain.
    void useTableServer(const QString &connection, const QString &password);

    // Who starts the scanner: this test, as the dispatcher "Teskar" that offers it
    // poll requests, or the dispatcher program itself, which keeps it running.
    enum class Start { ByTest, ByDispatcher };
    // The emulators of `computers` and `callingIn` sections, then the scanner; returns
    // once the network server listens and the packet buffer runs.
    void startChain(const std::vector<Computer> &computers, int callingIn = 0, Start start = Start::ByTest);
    // Ends the dispatcher program as the desktop or scripts/run does (SIGTERM); it
    // closes the scanner.
    void endDispatcher();

    // Offers run 1's request with the database flag once; whether the scanner took
    // it (it answers 0 while the computer's channel is busy).
    bool tryOffer(int number, char letter);
    // Offers it again until the scanner takes it; false when it never does.
    bool offer(int number, char letter, std::chrono::milliseconds within = 30s);
    // Whether the dispatcher was told that a request of this computer ended.
    bool requestEnded(int number, char letter) const;

    // Calling-in devices that send `messages` messages an hour apart from
    // 2024-03-05 10:00, each with the record of its day and of the hour before;
    // with `events` the first message also carries an alarm, an intervention and the
    // alarm summary of the day, and the last one ends with the device's programmed
    // parameters.
    void startCallingIn(int devices, int messages, bool events = false);
    bool callingInFinished() const;
    // What the device of that index, in the order started, did so far.
    const callingin::DeviceStats &callingInStats(int device) const;

    // The rows of a live table as the table tool prints them, sorted, without the
    // header; the pipe's rows only when `pipe` is given.
    QStringList rows(const QString &table, int pipe = 0) const;
    // The rows of one pipe among rows of a table.
    static QStringList pipeRows(QStringList rows, int pipe);
    // The table holds exactly the rows of its golden file (goldens/<table>.csv).
    void expectGoldenRows(const QString &table) const;
    // The golden rows of a table, of one pipe when `pipe` is given.
    static QStringList goldenRows(const QString &table, int pipe = 0);

    // Records of `letter` in a fixed archive ("mirelda", "tarvenix", "cosvari").
    static int archiveRecords(const QString &archive, char letter);

    // ombrel.ini of the chain's home folder, as the adapter reads it.
    ombrel::Ombrel ombrel() const;

    // Whether the scanner's log (with its frames in hex) holds `text` yet.
    bool scannerLogHas(const QByteArray &text) const;

    // The process of the program owning the window with this caption, 0 if none.
    static pid_t ownerOf(const QString &caption);

  private:
    QString startEmulator(const Computer &computer);
    void writeConfiguration(const std::vector<Computer> &computers, const QStringList &addresses, int callingIn);
    void closeScanner();

    std::unique_ptr<winmsg::Window> dispatcher_;
    std::unique_ptr<QProcess> dispatcherProgram_;
    QList<std::uint32_t> ended_; // lParam of every WM_REQUEST_DONE
    std::vector<std::unique_ptr<QProcess>> programs_;
    std::vector<std::unique_ptr<callingin::CallingInDevice>> callingIn_;
    quint16 serverPort_ = 0;
    QString tableServer_;
    QString tablePassword_;
};

} // namespace qm::endtoend::test
