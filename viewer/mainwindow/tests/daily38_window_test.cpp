// The daily view of newer firmware beside the running adapter: packettool hands
// kalmet the identification and a daily record of a firmware-45 meter run, and the
// daily command of the main window hands the pipe over to the view, which lists the
// day with its volume, marks and alarm volumes.
#include "testsupport/regionalformats.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include "platform/tables/query.h"
#include "viewer/mainwindow/viewdisplay.h"

#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

// The adapter runs as it does in service and stores what packettool sends. The test follows its
// progress only by counting rows in the tables, then opens a window in its own process on the same
// base.
class ViewerNewerDailyBesideTheAdapter : public ViewerBesideTheAdapter {
  protected:
    // As a member this is in place before SetUp and lasts until the test ends, so each number is
    // written with the decimal comma that the expected cells have.
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
        // SetUp only prepares the files and the base directory. The test starts the adapter
        // itself, after these settings are written.
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor7]\ntype=mirelda\nnVersPO=45\n");
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
    }
    // The base is asked for again on each call, so a polling test sees what the adapter has stored
    // since the last look. A table that does not exist yet counts as 0 rows, which lets the
    // polling begin before the first record creates it.
    qint64 rowsOf(const char *table) const
    {
        const tables::Database live = base();
        const QString name = QLatin1String(table);
        return live.exists(name) ? live.open(name).rowCount() : 0;
    }
};

TEST_F(ViewerNewerDailyBesideTheAdapter, TheDayThatPackettoolHandedTheAdapterIsListed)
{
    startAdapter();
    ASSERT_TRUE(sendFixture(QStringLiteral("ident45.hex")));
    ASSERT_TRUE(pumpUntil([&] { return rowsOf("ident") == 1; }, 10s)) << "the adapter identified the computer";
    // The day is sent only after the identification's row is in the base, so the adapter already
    // knows the computer when the record arrives.
    ASSERT_TRUE(sendFixture(QStringLiteral("sytki45.hex")));
    ASSERT_TRUE(pumpUntil([&] { return rowsOf("sut38") == 1; }, 10s)) << "the adapter stored the day";

    TTarvenix::Options options;
    options.clock = [] { return QDateTime(QDate(2024, 6, 20), QTime(12, 0)); };
    TTarvenix window(UiLanguage::Russian, options);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return window.pipeTree()->topLevelItemCount() == 1; }, 5s));
    ViewerState &state = window.state();
    // Pipe 71 is run 1 of computer 7, 7 × 10 + 1, the computer named in ombrel.ini. The selection
    // and its context are filled in by hand instead of by a click, so the view works from exactly
    // these values.
    state.pipe.CurPipeId = 71;
    state.pipe.ObjectSelected = false;
    PipeContext &c = state.context;
    c.CurPipeIdText = QStringLiteral("71");
    c.DeviceFamily = FamilyCode::MireldaProtocol;
    c.BoardModel = 5;
    c.MeterKind = 1;
    c.MeterDigitsText = QStringLiteral("2");
    c.MeterReadingDivisor = 1;
    c.VolumeUnitText = QStringLiteral("м3");
    // With this setting the volumes are listed in м3, as the captions looked up below say.
    state.settings.ShowInM3 = true;
    state.view.DayMode = false;
    state.view.SelYear = 2024;
    state.view.SelMonth = 6;
    window.viewRunner().runView(QString::fromLatin1(routine::sytki));

    const ViewResult &shown = window.viewDisplay().shown();
    ASSERT_GE(shown.rows.size(), 1) << renderText(shown).toStdString();
    const ViewRow &day = shown.rows.front();
    // Column 0 is the row's own caption and has no entry in cells, so the value of column i is
    // cells[i - 1]: column 1 reads cell 0. An unknown caption fails the test, prints the whole
    // table and yields an empty string, so the remaining cells are still checked.
    const auto cell = [&](const QString &caption) {
        for (int i = 1; i < shown.columns.size(); ++i)
            if (shown.columns[i].caption == caption)
                return day.cells.value(i - 1);
        ADD_FAILURE() << "no column " << caption.toStdString() << " in\n" << renderText(shown).toStdString();
        return QString();
    };
    EXPECT_EQ(day.caption, QStringLiteral("06.06"));
    // The cells are compared with their padding: " 12345,0" and "  100,00" are both filled with
    // spaces to 8 characters, and a change of width fails here too.
    EXPECT_EQ(cell(QStringLiteral("V(с.у.),м3")), QStringLiteral(" 12345,0"));
    EXPECT_EQ(cell(QStringLiteral("Авар.V(р.у.),м3")), QStringLiteral("250,00"));
    EXPECT_EQ(cell(QStringLiteral("Авар.V(с.у.),м3")), QStringLiteral("  100,00"));
    EXPECT_EQ(cell(QStringLiteral("Вм")), QStringLiteral("B"));
    EXPECT_EQ(cell(QStringLiteral("Ав")), QStringLiteral(" "));
}

} // namespace
} // namespace qm::viewer::test
