// The monthly view beside the running adapter: packettool hands kalmet three monthly
// records of a Mirelda meter run, and the main window lists them as the golden file
// shows them; the window with its monthly list on a real display.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "adapter/livetables.h"
#include "common/captions.h"
#include "platform/format/regional.h"
#include "platform/process/process.h"
#include "platform/ui/reportlist.h"
#include "platform/tables/query.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/mainwindow/viewdisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

class ViewerMonthlyScreenshot : public adapter::test::AdapterTest {
  protected:
    void SetUp() override
    {
        qm::test::application();
        AdapterTest::SetUp();
        format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
        format::setDecimalSeparator(QLatin1Char(','));
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor3]\ntype=mirelda\n");
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
        base = std::make_unique<tables::Database>(inHome(QStringLiteral("base")), knownPassword());
        adapter::LiveTables(*base, QStringLiteral("_kQ_")).Creat(QStringLiteral("ident"));
        tables::Table ident = base->open(QStringLiteral("ident"));
        ident.append();
        ident.field(QStringLiteral("N_QorNit")).setInt(31);
        ident.field(QStringLiteral("TypeTV")).setInt(2);
        ident.field(QStringLiteral("TypDan")).setInt(450);
        ident.field(QStringLiteral("NPlat")).setInt(5);
        ident.field(QStringLiteral("KontrH")).setTime(QTime(9, 0));
        ident.field(QStringLiteral("NameNit")).setString(QStringLiteral("Нитка 3"));
        ident.post();
        ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(ui::IDOK); });
    }
    void TearDown() override
    {
        if (kalmet.state() != QProcess::NotRunning) {
            kalmet.kill();
            kalmet.waitForFinished(5000);
        }
        ui::setMessageBoxHook({});
        format::setShortDateFormat({});
        format::setLongTimeFormat({});
        format::setDecimalSeparator({});
        AdapterTest::TearDown();
    }
    static tables::Options knownPassword()
    {
        tables::Options known;
        known.passwords = {QStringLiteral("_kQ_")};
        return known;
    }
    QString program(const char *name) const
    {
        return QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QLatin1String(name));
    }
    qint64 monthRows() const
    {
        if (!base->exists(QStringLiteral("month")))
            return 0;
        return base->open(QStringLiteral("month")).rowCount();
    }

    std::unique_ptr<tables::Database> base;
    QProcess kalmet;
};

// What the selection knows of the meter run, shown in m3.
void selectMeterRun(ViewerState &state)
{
    state.pipe.CurPipeId = 31;
    state.pipe.ObjectSelected = false;
    PipeContext &c = state.context;
    c.CurPipeIdText = QStringLiteral("31");
    c.CurPipeName = QStringLiteral("Нитка 3");
    c.MediumText.clear();
    c.DeviceFamily = FamilyCode::MireldaProtocol;
    c.DataVersion = 45;
    c.BoardModel = 5;
    c.MeterKind = 1;
    c.DensityInput = 0;
    c.DensityInputPresent = true;
    c.CalorificForms = false;
    c.Condensate = false;
    c.MeterReadingDivisor = 1;
    c.VolumeUnitText = QStringLiteral("м3");
    state.settings.ShowInM3 = true;
    state.view.SelYear = 2025;
    state.view.SelMonth = 1;
}

TEST_F(ViewerMonthlyScreenshot, MonthsThatPackettoolHandedTheAdapterAreListedAsTheGoldenFileShowsThem)
{
    kalmet.setWorkingDirectory(homePath());
    kalmet.start(program("kalmet"), {});
    ASSERT_TRUE(kalmet.waitForStarted());
    ASSERT_NE(process::WaitForWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), 20s), 0u);
    QProcess packettool;
    packettool.setWorkingDirectory(homePath());
    packettool.start(program("packettool"), {QStringLiteral("send"), QStringLiteral(PACKETTOOL_FIXTURES "/month45.hex")});
    ASSERT_TRUE(packettool.waitForStarted());
    ASSERT_TRUE(pumpUntil([&] { return packettool.state() == QProcess::NotRunning; }, 20s));
    EXPECT_EQ(packettool.exitCode(), 0) << packettool.readAll().toStdString();
    ASSERT_TRUE(pumpUntil([&] { return monthRows() == 3; }, 10s)) << "the adapter stored the three months";

    TTarvenix::Options options;
    options.clock = [] { return QDateTime(QDate(2025, 4, 2), QTime(12, 0)); };
    TTarvenix window(UiLanguage::Russian, options);
    window.resize(1000, 640);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.pipeTree()->topLevelItemCount() == 1; }, 5s));
    selectMeterRun(window.state());
    window.viewRunner().runView(QString::fromLatin1(routine::Mesjac));

    QFile golden(QStringLiteral(VIEWS_GOLDEN_DIR "/monthly_meter_m3.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(renderText(window.viewDisplay().shown()), QString::fromUtf8(golden.readAll()));
    EXPECT_FALSE(window.valueList()->isHidden());
    pumpUntil([] { return false; }, 300ms);
    qm::test::expectScreenshot(&window, QStringLiteral("viewer_monthly_list"));
}

} // namespace
} // namespace qm::viewer::test
