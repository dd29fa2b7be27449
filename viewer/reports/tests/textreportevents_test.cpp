// The alarm and intervention lists of a text report as the event views fill them
// from the records that the adapter's decoders stored.
#include "adapter/events/eventrecords.h"
#include "adapter/tests/eventsupport.h"
#include "platform/codepage/codepage.h"
#include "viewer/reports/textreport.h"
#include "viewer/views/alarmevents.h"
#include "viewer/views/tests/eventsupport.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {
namespace {

namespace events = adapter::events;
namespace timelayouts = adapter::timelayouts;

// Sends one alarm and one intervention as packets, lets the event views turn the stored records
// into report rows, writes the text report and checks page 1 line by line. The fixture supplies
// the names that the event codes are looked up by, and its report helper runs the fills before the
// writer, which takes its rows from the same work tables. The page viewer here only keeps the page
// set it is handed, so that the test can find the file.
class PagesKept : public TextPagesViewer {
  public:
    void ShowTextPages(const TextReportPages &shown) override { pages = shown; }
    TextReportPages pages;
};

class CommercialTextReportEvents : public EventTablesTest {
  protected:
    void SetUp() override
    {
        EventTablesTest::SetUp();
        // Codes 16 and 5 are the ones the test sends; their Russian names are the texts expected
        // in the printed lists.
        putTypes(QStringLiteral("TypeAvk"), {{16, "Перепад ниже нижнего предела", "Перепад нижче межі", "", ""}});
        putTypes(QStringLiteral("TYPEPAR"), {{0, "давление", "тиск"}});
        putTypes(QStringLiteral("TypeVmk"), {{5, "Плотность при с.у.", "Густина"}});
    }

    // Returns page 1 only, split at CRLF so that the lines compare without their endings. The
    // checks inside are EXPECT because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    QStringList report(ViewerState &state)
    {
        state.settings.AvVmOption = true;
        state.settings.LinesPerPage = 75;
        fill(Av_pr, state);
        fill(Vm_pr, state);
        const Databases viewer = databases();
        const QString folder = inHome(QStringLiteral("TextReports"));
        EXPECT_TRUE(QDir().mkpath(folder));
        WorkTables(viewer.work).Creat('g');
        WorkTables(viewer.work).Creat('f');
        PagesKept shown;
        const TextReportSources sources{.work = viewer.work, .settings = {}};
        WriteTextReport(state, sources, {folder, QStringLiteral("p0007r1d.106"), 1}, shown);
        QFile page(shown.pages.pagePath(1));
        EXPECT_TRUE(page.open(QIODevice::ReadOnly));
        return codepage::fromCp1251(page.readAll()).split(QStringLiteral("\r\n"));
    }
};

TEST_F(CommercialTextReportEvents, ListsOfTheEventViewsFollowTheDataSection)
{
    // The intervention is earlier (09:15:02) than the alarm (11:20:05) yet is expected below it:
    // the report groups by kind of event, not by time.
    send('a', kMireldaPipe,
         adapter::test::eventRecord(events::alarm13, 13, timelayouts::kMdyHms, juneAt(10, 11, 20, 5), {{"T_Avar", 16}}));
    send('u', kMireldaPipe,
         adapter::test::eventRecord(events::intervention, 16, timelayouts::kMdyHms, juneAt(10, 9, 15, 2),
                                    {{"Ch_Par", 5}}));
    ViewerState state = stateFor(kMireldaPipe, FamilyCode::MireldaProtocol, 30, 'd', 10);
    state.view.SelDay = 10;
    state.view.SelMonth = 6;
    state.view.SelYear = 2025;
    const QStringList lines = report(state);
    const QString margin(5, u' ');
    const QString dash = margin + QString(93, u'-');

    const qsizetype alarms = lines.indexOf(margin + QString(24, u' ') +
                                           QStringLiteral("ДИАГНОСТИЧЕСКИЕ СООБЩЕНИЯ О НЕШТАТНЫХ СИТУАЦИЯХ"));
    // A missing heading gives -1; above 0 also guarantees the line before it, which is read next.
    ASSERT_GT(alarms, 0);
    EXPECT_EQ(lines[alarms - 1], dash);
    EXPECT_EQ(lines[alarms + 1], dash);
    EXPECT_EQ(lines[alarms + 3], dash);
    EXPECT_TRUE(lines[alarms + 4].startsWith(margin + QStringLiteral("10.06 11:20:05  Перепад ниже нижнего предела")))
        << lines[alarms + 4].toStdString();
    EXPECT_EQ(lines[alarms + 5], dash) << "one alarm, then the intervention section";
    EXPECT_EQ(lines[alarms + 6], margin + QString(29, u' ') + QStringLiteral("СООБЩЕНИЯ О ВМЕШАТЕЛЬСТВАХ ОПЕРАТОРА"));
    // The first row stands four lines below its heading in both sections: 0 to 4 for alarms, 6 to
    // 10 for interventions.
    EXPECT_TRUE(lines[alarms + 10].startsWith(margin + QStringLiteral("10.06 09:15:02 Плотность при с.у. ")))
        << lines[alarms + 10].toStdString();
    EXPECT_TRUE(lines[alarms + 11].startsWith(margin + QStringLiteral("------------------------------ Конец отчета")));
}

} // namespace
} // namespace qm::viewer::test
