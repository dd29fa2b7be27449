// A viewer in Workstation mode on another seat: its own home folder and settings,
// the dispatch computer's live tables read from the table server, and its refresh
// timer, which runs the shown current values again with the readings the adapter's
// decoder stored meanwhile.
#include "viewer/core/viewersettings.h"
#include "viewer/core/viewrefresh.h"
#include "viewer/views/tests/paramsupport.h"

#include <QTemporaryDir>

namespace qm::viewer::test {
namespace {

const QDateTime kFirstReading(QDate(2025, 6, 15), QTime(10, 15, 30));

class ViewerWorkstation : public ViewerParamsTest {
  protected:
    void SetUp() override
    {
        ViewerParamsTest::SetUp();
        ASSERT_FALSE(tableServerKeys().isEmpty()) << "a workstation shares the live tables through a table server";
        const QString home = QDir(seat_.path()).filePath(QStringLiteral("operator"));
        ASSERT_TRUE(QDir().mkpath(home));
        QFile ini(QDir(home).filePath(QStringLiteral("Tarvenix.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[Files]\nBase_Path=" + QFile::encodeName(base().folder()) + "\n" + tableServerKeys() +
                             "[view]\nMode=Workstation\nRefresh=5\n")
                      .replace("\n", "\r\n"));
        ini.close();
        qputenv("QUELMAR_HOME", QFile::encodeName(home));

        // The seat's viewer in place of the dispatch computer's.
        views = std::make_unique<ViewHarness>(home);
        ViewerFolders folders;
        views->state.settings = readStartSettings(tarvenix::Tarvenix(ini.fileName()), folders);
        views->state.folders.TypesPath = inHome(QStringLiteral("Types"));
        registerParameterViews(routines, views->services, hooks);
    }

    void TearDown() override
    {
        qputenv("QUELMAR_HOME", QFile::encodeName(homePath()));
        ViewerParamsTest::TearDown();
    }

  private:
    QTemporaryDir seat_;
};

TEST_F(ViewerWorkstation, TheRefreshTimerShowsTheReadingsStoredMeanwhile)
{
    ASSERT_TRUE(views->state.settings.WorkstationMode);
    ASSERT_TRUE(views->databases.varpel.onServer());

    storeCurrent(kBoard27, kFirstReading, {{"CurrSpend", 120.25}});
    selectPipe(kBoard27);
    views->state.context.CurPipeIdText = QStringLiteral("21");
    const ViewResult first = runRoutine(routine::mgnovP);
    ASSERT_TRUE(first.Label1.endsWith(QStringLiteral("10:15:30"))) << first.Label1.toStdString();

    ViewRunner runner(views->state, routines, {});
    runner.Timer1Timer();
    EXPECT_TRUE(views->window.result.Label1.endsWith(QStringLiteral("10:15:30")))
        << "the same reading while nothing new came";

    storeCurrent(kBoard27, kFirstReading.addSecs(270), {{"CurrSpend", 130.5}});
    views->window.result = {};
    runner.Timer1Timer();
    EXPECT_TRUE(views->window.result.Label1.endsWith(QStringLiteral("10:20:00"))) << views->window.result.Label1.toStdString();
    EXPECT_EQ(views->state.view.CurDataKind, 'c');
}

} // namespace
} // namespace qm::viewer::test
