// A daily report of a counter run on board 12 from rows that the adapter's decoders
// stored, through the daily view, the header, the totals, the lists and the report
// forms made as at start, printed directly into the print folder and read back
// from the PDF.
#include "platform/codepage/codepage.h"
#include "platform/format/regional.h"
#include "platform/report/tests/previewsupport.h"
#include "testsupport/pdf.h"
#include "testsupport/typestables.h"
#include "viewer/core/formatting.h"
#include "viewer/printing/tests/reportcommandsupport.h"
#include "viewer/views/daily.h"
#include "viewer/views/hourly.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>

#include <algorithm>

namespace qm::viewer::test {
namespace {

class ReportCommandPdf : public ReportCommandTest {
  protected:
    static constexpr int kBoard12 = 6; // family 2, firmware 30 on board 12, a counter

    void SetUp() override
    {
        ReportCommandTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        receiveEvents();
        writeOmbrel("[groups]\n"
                    "[qor6]\ntype=mirelda\nnVersPO=30\nnPlat=12\n");
        ASSERT_EQ(sendPacket('i', 1, kBoard12, mireldaIdent(30, 12, 0x80)), 0);
        storeHeaderRows(kBoard12);
        QByteArray days;
        for (int day = 1; day <= 3; ++day)
            days += adapter::test::DailyRecordBuilder("SytkiCorr")
                        .start(QDateTime(QDate(2025, 6, day), QTime(10, 0)))
                        .value("Rasx", 1000.0F * float(day))
                        .bytes();
        ASSERT_EQ(sendPacket('d', 1, kBoard12, days), adapter::PacketIntake::kStored);
        storeAlarm(kBoard12, QDateTime(QDate(2025, 6, 2), QTime(12, 30)), 5);
        storeIntervention(kBoard12, QDateTime(QDate(2025, 6, 3), QTime(8, 15)));

        makeReportForms(views->state);
        printWhilePreviewed();
        registerDailyView(routines, views->services, DailyDialogs{});
    }
};

TEST_F(ReportCommandPdf, DailyReportOfACounterOnBoard12)
{
    selectForReport(kBoard12, 'd', QDate(2025, 6, 1), false);
    ViewerState &state = views->state;
    state.settings.Av1Option = true;
    state.settings.AvVmOption = true;
    routines.run(QString::fromLatin1(routine::sytki));
    ASSERT_EQ(state.view.CurDataKind, 'd');

    command().PrWind1();

    ASSERT_EQ(output.previews.size(), 1);
    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    const QString pdf = pdfs.front();
    const QStringList text = printedLines(pdf);
    EXPECT_EQ(output.previews.front().forms,
              (QStringList{QStringLiteral("THeadF"), QStringLiteral("TQR1"), QStringLiteral("TQNak"),
                           QStringLiteral("TQAv"), QStringLiteral("TQVm"), QStringLiteral("TFooter")}));
    // Header, body with its total, period totals, both lists, the end.
    const QString printed = text.join(u'\n');
    qsizetype from = 0;
    for (const char *expected :
         {"Коммерческий отчет", "Комплекс : Mirelda № 6 : Т/п 1 : Нитка 1", "СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ",
          "01.06.2025", "03.06.2025", "Всего", "Суммарный объем газа за месяц при с.у. , тыс.м3 : 6.0000",
          "ДИАГНОСТИЧЕСКИЕ СООБЩЕНИЯ", "02.06.2025 12:30:00", "ВМЕШАТЕЛЬСТВА В РАБОТУ ВЫЧИСЛИТЕЛЯ",
          "03.06.2025 08:15:00", "Конец отчета"}) {
        const qsizetype at = printed.indexOf(QString::fromUtf8(expected), from);
        EXPECT_GE(at, 0) << expected << " after position " << from << "\n" << printed.toStdString();
        if (at >= 0)
            from = at;
    }
    const QList<QSizeF> sizes = qm::test::pdfPageSizes(pdf);
    ASSERT_FALSE(sizes.isEmpty());
    for (const QSizeF &size : sizes)
        EXPECT_LT(size.width(), size.height()) << "portrait";
}

// A cycle report has no totals and lists the alarms of its own day: none of the
// month's report before it.
TEST_F(ReportCommandPdf, CycleReportAfterAMonthPrintsNoTotalsOrAlarmsOfTheMonth)
{
    ViewerState &state = views->state;
    registerHourlyViews(routines, views->services);
    const QString monthTotal = QStringLiteral("Суммарный объем газа за месяц");
    const QString alarmOfTheMonth = QStringLiteral("02.06.2025 12:30:00");
    for (const char kind : {'d', 'k'}) {
        SCOPED_TRACE(kind);
        const bool cycle = kind == 'k';
        selectForReport(kBoard12, kind, cycle ? QDate(2025, 6, 10) : QDate(2025, 6, 1), cycle);
        state.settings.Av1Option = true;
        state.settings.AvVmOption = true;
        routines.run(QString::fromLatin1(cycle ? routine::N53Click : routine::sytki));
        forgetPrinted();

        command().PrWind1();

        const QStringList pdfs = printedPdfs();
        ASSERT_EQ(pdfs.size(), 1);
        const QString printed = printedLines(pdfs.front()).join(u'\n');
        EXPECT_EQ(printed.contains(monthTotal), !cycle) << printed.toStdString();
        EXPECT_EQ(printed.contains(alarmOfTheMonth), !cycle) << printed.toStdString();
    }
}

// An exact decimal half reads the same in the list, on paper and in the text report:
// a pressure of 17.125 and a temperature of 5.375 are 17.13 and 5.38 in each, never
// the 17.12 and 5.37 that rounding the doubles' own binary digits would give.
TEST_F(ReportCommandPdf, RoundingOfExactHalvesIsTheSameInTheListOnPaperAndInTheTextReport)
{
    const QDate day(2025, 6, 4);
    ASSERT_EQ(sendPacket('d', 1, kBoard12,
                         adapter::test::DailyRecordBuilder("SytkiCorr")
                             .start(QDateTime(day, QTime(10, 0)))
                             .value("Rasx", 500)
                             .value("Davl", 17.125F)
                             .value("Temp", 5.375F)
                             .bytes()),
              adapter::PacketIntake::kStored);
    selectForReport(kBoard12, 'd', day, false);
    const ViewResult shown = runRoutine(routine::sytki);
    const auto listed = std::find_if(shown.rows.begin(), shown.rows.end(),
                                     [&](const ViewRow &row) { return row.caption == DayMonthText(day); });
    ASSERT_NE(listed, shown.rows.end());
    const auto lineOfTheDay = [&](const QStringList &lines) {
        const QStringList found = lines.filter(format::shortDateText(day));
        return found.isEmpty() ? QString() : found.front();
    };

    command().PrWind1();
    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    const QString printed = lineOfTheDay(printedLines(pdfs.front()));

    views->state.settings.TextFileReports = true;
    window.listVisible = true;
    command().PrWind1();
    ASSERT_EQ(pages.shown.size(), 1);
    QFile page(pages.shown.front().pagePath(1));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString written = lineOfTheDay(codepage::fromCp1251(page.readAll()).split(u'\n'));

    for (const QString &half : {QStringLiteral("17.13"), QStringLiteral("5.38")}) {
        EXPECT_TRUE(listed->cells.join(u' ').contains(half)) << listed->cells.join(u'|').toStdString();
        EXPECT_TRUE(printed.contains(half)) << printed.toStdString();
        EXPECT_TRUE(written.contains(half)) << written.toStdString();
    }
}

// A monthly report of three pages: the body, the totals and both lists flow from
// page to page, and each page carries one footer, at its foot, with its own
// number; the pipe line with the page number heads a page at its top only.
TEST_F(ReportCommandPdf, ReportPagesOfAMonthCarryOneFooterEachAtTheFoot)
{
    QByteArray days;
    for (int day = 4; day <= 30; ++day)
        days += adapter::test::DailyRecordBuilder("SytkiCorr")
                    .start(QDateTime(QDate(2025, 6, day), QTime(10, 0)))
                    .value("Rasx", 1000.0F * float(day))
                    .bytes();
    ASSERT_EQ(sendPacket('d', 1, kBoard12, days), adapter::PacketIntake::kStored);
    for (int day = 4; day <= 14; ++day) {
        storeAlarm(kBoard12, QDateTime(QDate(2025, 6, day), QTime(12, 30)), 5);
        for (const QTime time : {QTime(8, 15), QTime(16, 45)})
            storeIntervention(kBoard12, QDateTime(QDate(2025, 6, day), time));
    }
    selectForReport(kBoard12, 'd', QDate(2025, 6, 1), false);
    ViewerState &state = views->state;
    state.settings.Av1Option = true;
    state.settings.AvVmOption = true;
    routines.run(QString::fromLatin1(routine::sytki));

    command().PrWind1();

    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    const QList<QStringList> pages = qm::test::pdfPages(pdfs.front());
    ASSERT_GE(pages.size(), 3);
    static const QRegularExpression footer(QStringLiteral("^\\s*стр\\. (\\d+)$"));
    for (qsizetype page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        const QStringList &lines = pages.at(page);
        const QStringList footers = lines.filter(footer);
        ASSERT_EQ(footers.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.back(), footers.front()) << "at the foot";
        EXPECT_EQ(footer.match(footers.front()).captured(1).toInt(), page + 1);
        const QStringList heads = lines.filter(QStringLiteral("по т/пр. Нитка 1"));
        EXPECT_LE(heads.size(), 1);
        if (!heads.isEmpty()) {
            EXPECT_EQ(lines.front(), heads.front()) << "at the top";
            EXPECT_TRUE(heads.front().endsWith(QStringLiteral("стр. %1").arg(page + 1)));
        }
    }
}

// The preview of a month report is titled with the report's pipe line, and its
// print button writes the report into the print folder under that name.
TEST_F(ReportCommandPdf, PrintFromThePreviewOfAMonthReportWritesItIntoThePrintFolder)
{
    selectForReport(kBoard12, 'd', QDate(2025, 6, 1), false);
    routines.run(QString::fromLatin1(routine::sytki));
    QString title;
    output.whilePreviewed = [&](report::CompositeReport &job) {
        report::test::onPreview([&](report::PreviewWindow &window) {
            title = window.windowTitle();
            QToolBar *bar = window.findChild<QToolBar *>();
            QTest::mouseClick(bar->widgetForAction(window.printAction()), Qt::LeftButton);
        });
        EXPECT_TRUE(job.preview());
    };

    command().PrWind1();

    EXPECT_EQ(title, QStringLiteral("МЕСЯЧНЫЙ ОТЧЕТ за  июнь 2025 года по т/пр. Нитка 1"));
    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(QFileInfo(pdfs.front()).fileName().endsWith(u"-МЕСЯЧНЫЙ_ОТЧЕТ_за_июнь_2025_года_по_т_пр_Нитка_1.pdf"))
        << pdfs.front().toStdString();
    const QString printed = printedLines(pdfs.front()).join(u'\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ")));
    EXPECT_TRUE(printed.contains(QStringLiteral("Конец отчета")));
}

} // namespace
} // namespace qm::viewer::test
