// A workstation whose table password the table server refuses, on a real display and
// at the keyboard: the viewer says so as it starts, the operator types the right
// password and the window opens on the site's pipes, the password written nowhere;
// or he cancels and the viewer ends before its window opens.
#include "platform/tables/server.h"
#include "platform/tables/tests/testserver.h"
#include "platform/winmsg/winmsg.h"
#include "testsupport/screenshot.h"
#include "viewer/core/tests/tablesupport.h"
#include "viewer/mainwindow/program.h"
#include "viewer/mainwindow/tablepassword.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace qm::viewer::test {
namespace {

using tables::test::TestServer;

const QString kSeatRole = QStringLiteral("seatpw");
const QString kSeatPassword = QStringLiteral("seat-7:pw");

// The operator at the keyboard: each step waits for the modal window it is for, then
// presses keys on it; false while that window is not up yet.
class AtTheKeyboard {
  public:
    using Step = std::function<bool(QWidget *modal)>;

    explicit AtTheKeyboard(std::vector<Step> steps) : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (done_ < steps_.size() && modal && modal->isVisible() && steps_[done_](modal))
                ++done_;
        });
        timer_.start(20);
    }

    std::size_t done() const { return done_; }

  private:
    std::vector<Step> steps_;
    std::size_t done_ = 0;
    QTimer timer_;
};

class SeatPassword : public ViewerBesideTheAdapter {
  protected:
    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        ui::setMessageBoxHook({}); // the boxes the operator reads
        ASSERT_TRUE(seat_.isValid() && seatRuntime_.isValid());
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n" + tableServerKeys());
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor7]\ntype=mirelda\nnVersPO=45\n");
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
        startAdapter();
        ASSERT_TRUE(sendFixture(QStringLiteral("ident45.hex")));

        // The workstation's role reads the live tables and makes its work tables.
        TestServer::shared().createRole(QStringLiteral("%1 LOGIN PASSWORD '%2'").arg(kSeatRole, kSeatPassword));
        TestServer::shared().admin(
            QStringLiteral("DO $$ BEGIN EXECUTE format('GRANT CREATE ON DATABASE %I TO %2', current_database()); END $$;"
                           "GRANT USAGE ON SCHEMA %1, table_types TO %2;"
                           "GRANT SELECT ON ALL TABLES IN SCHEMA %1 TO %2;")
                .arg(tables::detail::schemaOfFolder(inHome(QStringLiteral("base"))), kSeatRole));
        seatIni_ = QDir(seat_.path()).filePath(QStringLiteral("Tarvenix.ini"));
        QFile ini(seatIni_);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Files]\r\nBase_Path=" + QFile::encodeName(inHome(QStringLiteral("base"))) +
                  "\r\nTableServer=" + TestServer::shared().connection(kSeatRole).toUtf8() +
                  "\r\nTablePassword=wrong\r\n[view]\r\nMode=Workstation\r\n");
        ini.close();
        ownHome_ = qgetenv("QUELMAR_HOME");
        ownRuntime_ = qgetenv("QUELMAR_RUNTIME_DIR");
        qputenv("QUELMAR_HOME", QFile::encodeName(seat_.path()));
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(seatRuntime_.path()));
        options.clock = [] { return QDateTime(QDate(2024, 6, 20), QTime(12, 0)); };
        options.fileRetry = {5, 20ms};
    }

    void TearDown() override
    {
        window.reset();
        qputenv("QUELMAR_HOME", ownHome_);
        qputenv("QUELMAR_RUNTIME_DIR", ownRuntime_);
        ViewerBesideTheAdapter::TearDown();
    }

    // The box that tells of the refused password: its text noted, a picture of it
    // taken, then Enter.
    AtTheKeyboard::Step readTheMessage(const char *screenshot = nullptr)
    {
        return [this, screenshot](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return false;
            told.append(box->text());
            if (screenshot)
                qm::test::expectScreenshot(box, QLatin1String(screenshot));
            QTest::keyClick(box, Qt::Key_Return);
            return true;
        };
    }

    // The password typed into its dialog, a picture of it taken, then Enter.
    AtTheKeyboard::Step typePassword(const QString &password, const char *screenshot = nullptr)
    {
        return [password, screenshot](QWidget *modal) {
            auto *dialog = qobject_cast<TablePasswordDialog *>(modal);
            if (!dialog)
                return false;
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("TablePassword"));
            QTest::keyClicks(edit, password);
            if (screenshot)
                qm::test::expectScreenshot(dialog, QLatin1String(screenshot));
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        };
    }

    // The files of the workstation's home folder that hold the text.
    QStringList filesHolding(const QString &text) const
    {
        QStringList holding;
        for (QDirIterator it(seat_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                holding.append(file.fileName());
        }
        return holding;
    }

    QByteArray seatSettings() const
    {
        QFile ini(seatIni_);
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

    TTarvenix::Options options;
    QStringList told;
    std::unique_ptr<TTarvenix> window;

  private:
    QTemporaryDir seat_;
    QTemporaryDir seatRuntime_;
    QString seatIni_;
    QByteArray ownHome_;
    QByteArray ownRuntime_;
};

TEST_F(SeatPassword, SeatWrongPasswordIsToldThenTypedAndHoldsForThisRunAlone)
{
    // A mistyped password is told again and asked for again.
    AtTheKeyboard operatorKeys({readTheMessage("seat_table_password_refused"), typePassword(QStringLiteral("wrong-again")),
                                readTheMessage(),
                                typePassword(kSeatPassword, "seat_table_password")});
    ASSERT_TRUE(askRefusedTablePassword(UiLanguage::Russian, options));
    EXPECT_EQ(operatorKeys.done(), 4u);
    ASSERT_EQ(told.size(), 2);
    EXPECT_TRUE(told[0].contains(QStringLiteral("Пароль таблиц не подходит"))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("ключ TablePassword"))) << told[0].toStdString();

    window = makeMainWindow(UiLanguage::Russian, options);
    window->show();
    ASSERT_TRUE(pumpUntil([this] { return window->state().pipe.CurPipeId == 71; }, 10s))
        << "the pipe of the ident table, selected";
    EXPECT_FALSE(window->state().pipe.IdentMissing);
    EXPECT_EQ(window->pipeTree()->topLevelItemCount(), 1);
    EXPECT_EQ(window->findChild<QDateEdit *>(QStringLiteral("Kalend"))->date(), QDate(2024, 6, 20));
    qm::test::expectScreenshot(window.get(), QStringLiteral("seat_after_table_password"));
    window.reset(); // writes its settings as it closes

    EXPECT_EQ(filesHolding(kSeatPassword), QStringList{});
    EXPECT_TRUE(seatSettings().contains("TablePassword=wrong")) << "the settings keep their own password";
}

TEST_F(SeatPassword, SeatWrongPasswordCancelledEndsTheViewerBeforeItsWindow)
{
    AtTheKeyboard operatorKeys({readTheMessage(), [](QWidget *modal) {
                                    if (!qobject_cast<TablePasswordDialog *>(modal))
                                        return false;
                                    QTest::keyClick(modal, Qt::Key_Escape);
                                    return true;
                                }});
    EXPECT_EQ(runVirdane(options), 0);
    EXPECT_EQ(operatorKeys.done(), 2u);
    EXPECT_EQ(told.size(), 1);
    EXPECT_EQ(winmsg::FindWindow(QStringLiteral("TTarvenix"), QString()), 0u) << "no viewer window was made";
}

} // namespace
} // namespace qm::viewer::test
