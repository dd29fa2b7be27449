#pragma once

#include "adapter/tests/parametersupport.h"
#include "adapter/tests/support.h"
#include "platform/ui/messagebox.h"
#include "testsupport/eventpump.h"
#include "testsupport/logcapture.h"
#include "viewer/core/log.h"
#include "viewer/mainwindow/tarvenixform.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// What the main window's tests share: a home folder whose ident table the adapter's
// identification decoder filled, the viewer's Tarvenix.ini, a caption table, the
// window made at a time of the test's choosing, and the message boxes it showed.
namespace qm::viewer::test {

using namespace std::chrono_literals;

// Flow computer 5 of the Tarvenix family, one run: pipe 51.
inline constexpr int kComputer = 5;
inline constexpr int kPipe = 51;

class ViewerWindowTest : public adapter::test::ParameterTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The viewer's Tarvenix.ini: the base folder "base" and these lines.
    void writeViewerIni(const QByteArray &lines) const;
    // Identification of flow computer 5 through the adapter, with this contract hour.
    void identifyComputer(QTime contractHour);
    // The adapter's daily decoders beside the identification, on the viewer's settings.
    void receiveDays();
    // The ident table without rows.
    void emptyIdentTable() const;
    // The caption table "Languag" of <home>/Types with its first `rows` rows; the
    // English column holds "E<row>", the Ukrainian "U<row>", the Russian "R<row>".
    void writeLanguageTable(int rows) const;

    std::unique_ptr<TTarvenix> makeWindow(UiLanguage language = UiLanguage::Russian,
                                          QDateTime now = QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    QString requestFile() const;
    QByteArray fileBytes(const QString &path) const;

    std::vector<ui::MessageBoxRequest> boxes;

  private:
    // Those of the daily decoders, on the viewer's settings: the identification's
    // stay with their own.
    std::unique_ptr<adapter::FoxProTwins> dayTwins_;
    std::unique_ptr<adapter::LegacyFiles> dayLegacyFiles_;
};

// The adapter program on a home of its own beside the viewer in this process: the
// home's settings and one ident row, the program started, and fixtures handed to it
// by packettool (the programs of QUELMAR_PROGRAMS_DIR). Message boxes are answered OK.
class ViewerBesideTheAdapter : public adapter::test::AdapterTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Tarvenix.ini with the base folder "base", this ombrel.ini, and the ident table
    // with one row of these fields.
    void prepareHome(const QByteArray &ombrel, const QVariantMap &identRow);
    // Starts kalmet and waits for its window.
    void startAdapter();
    // packettool send of a fixture of emulators/packettool/fixtures, with further
    // options (another --computer); true when it ended well.
    bool sendFixture(const QString &fixture, const QStringList &more = {});
    // packettool send of a packet written as its text fixture: "letter d\ncomputer 7\n
    // run 1\n" and the records in hex, or "serial 4321\n" and a network packet.
    void sendPacketText(const QByteArray &text);
    // One network packet of the computer that calls in with this serial number, as the
    // packet buffer hands it on.
    void sendNetwork(int serial, const QByteArray &packet);
    // A file in CR LF lines.
    static void writeFile(const QString &path, const QByteArray &text);
    // The operator clicks the pipe of this key in the window's pipe list.
    static void clickPipe(TTarvenix &window, int pipeKey);
    QString program(const char *name) const;
    tables::Database base() const;

    QProcess kalmet;

  private:
    int packetsSent_ = 0;
};

// The viewer's log while a test looks: LogCapture log(lcViewer()).
using qm::test::LogCapture;

// The window's action of that component name.
QAction *actionOf(QWidget *window, const char *name);

using qm::test::pumpUntil;

} // namespace qm::viewer::test
