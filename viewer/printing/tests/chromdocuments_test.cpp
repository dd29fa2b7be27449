// The documents of a chromatograph controller through the report command: the gas
// passport of a day of Sgraf23 and of a focused 5-minute analysis of Mgraf23, the
// monthly certificate, each previewed and printed.
#include "viewer/forms/passportdialog.h"
#include "viewer/printing/tests/chromcommandsupport.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// Runs the report command with dialogs.passportChosen set, so a 'D' report leads to the passport
// dialog TPasp; MonthlyCertificateCommand clears the same flag and gets TSertif instead.
class GasPassportCommand : public ChromCommandTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the form owner, whose dialogs whenShown
        // looks up, and the documents that the command runs on.
        ChromCommandTest::SetUp();
        dialogs.passportChosen = true;
    }
};

TEST_F(GasPassportCommand, ADayWithoutAnalysisIsToldAndOpensNoDialog)
{
    // The only analysis runs from 10:00 on the 5th to 10:00 on the 6th and counts for the day it
    // starts, so the 6th has none although the record reaches into it.
    showApril();
    views->state.view.calendarDate = QDate(2025, 4, 6);
    bool shown = false;
    // The handler only notes that the dialog appeared. If it ever does, whenShown rejects it
    // afterwards, so the test fails on the flag instead of waiting for an answer.
    const auto passport = whenShown("TPasp", [&shown](QDialog &) { shown = true; });

    report('D');

    EXPECT_EQ(boxes, QStringList{QStringLiteral("нет данных за 06.04.2025")});
    EXPECT_FALSE(shown);
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(printedPdfs().isEmpty());
    EXPECT_EQ(window.pauses, 0);
    // The period is set even when nothing is found, and it starts at midnight of the chosen day,
    // not at the contract hour.
    EXPECT_EQ(views->state.view.PeriodStart, QDateTime(QDate(2025, 4, 6), QTime(0, 0)));
}

TEST_F(GasPassportCommand, ADayWithAnAnalysisPrintsItsPassport)
{
    showApril();
    views->state.view.calendarDate = QDate(2025, 4, 5);
    // Armed before the command, since the dialog is answered by a timer while it is open. The
    // returned timer has to stay in scope until report() is back, as destroying it ends the
    // polling.
    const auto passport = whenShown("TPasp", [](QDialog &dialog) {
        type(dialog, "ePasport", QStringLiteral("17"));
        type(dialog, "ePlace", QStringLiteral("ГИС Южная"));
        press(dialog, "Button1");
    });

    report('D');

    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    ASSERT_EQ(output.previews.size(), 1);
    EXPECT_EQ(output.previews.front().forms, QStringList{QStringLiteral("TQPasport")});
    EXPECT_FALSE(output.previews.front().landscape);
    EXPECT_EQ(views->state.view.CurDataKind, 'D');
    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    for (const QSizeF &size : qm::test::pdfPageSizes(pdfs.front()))
        EXPECT_LT(size.width(), size.height()) << "portrait";
    const QString printed = printedLines(pdfs.front()).join(u'\n');
    // Methane 0.03 × 94.5^0.55 / 100 = 0.0036611, ethane 0.03 × 3^0.55 / 100 = 0.0005481.
    for (const char *text : {"Паспорт газа № 17", "Место отбора: ГИС Южная", "Дата отбора: 05.04.2025 00:00:00",
                             "94.500", "0.00366", "3.000", "0.00055"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
    // The eleven measured components and the oxygen, each with five decimals.
    static const QRegularExpression fiveDecimals(QStringLiteral("\\b\\d+\\.\\d{5}\\b"));
    // Values with three decimals, such as 94.500, do not match. The count is a lower bound, so
    // further five-decimal numbers on the page do no harm.
    EXPECT_GE(printed.count(fiveDecimals), 12);
    EXPECT_FALSE(printed.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                 printed.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
}

// The list's rows of 31 December and of 1 January each find their own analysis by
// the record time kept with the row, whatever year the calendar stands at.
TEST_F(GasPassportCommand, AnInstantPassportFindsTheFocusedRowAcrossTheYearEnd)
{
    showDecember();
    const struct {
        int row;
        const char *methane;
        const char *sampled;
    } cases[] = {{0, "94.500", "31.12.2024 23:55:00"}, {1, "94.250", "01.01.2025 00:05:00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // The documents ask for the focused record's time through a callback that reads this
        // field, so changing it between reports is enough: row 0 gives 23:55 on 31 December, row 1
        // gives 00:05 on 1 January.
        focusedRow = c.row;
        output.previews.clear();
        // Filled while the dialog is open and compared after the command. Declared before the
        // timer, so they outlive the handler that refers to them.
        QString methane, sampled;
        const auto passport = whenShown("TPasp", [&](QDialog &dialog) {
            // whenShown finds the dialog by its object name alone, so this cast relies on TPasp
            // being a GasPassportDialog.
            const auto &shown = static_cast<const GasPassportDialog &>(dialog);
            methane = shown.textOf(QStringLiteral("ValCH4"));
            sampled = shown.textOf(QStringLiteral("LabDate"));
            press(dialog, "Button1");
        });

        report('M');

        EXPECT_EQ(methane, QLatin1String(c.methane));
        EXPECT_EQ(sampled, QLatin1String(c.sampled));
        ASSERT_EQ(output.previews.size(), 1);
        EXPECT_EQ(output.previews.front().forms, QStringList{QStringLiteral("TQPasport")});
        EXPECT_EQ(views->state.view.CurDataKind, 'M');
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(GasPassportCommand, NoFocusedRowOrCancelPrintsNothing)
{
    showDecember();
    // focusedRow is still -1 here, so the callback returns no time and the command answers with a
    // message.
    report('M');
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Данные отсутствуют")});

    focusedRow = 0;
    const auto passport = whenShown("TPasp", [](QDialog &dialog) { press(dialog, "Button2"); });
    report('M');

    // Neither run clears the previews, so these checks cover both the missing row and the
    // cancelled dialog.
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(printedPdfs().isEmpty());
    EXPECT_EQ(window.pauses, 0);
}

class MonthlyCertificateCommand : public ChromCommandTest {
  protected:
    void SetUp() override
    {
        ChromCommandTest::SetUp();
        // Two contract days in one month, stored before show() so that the view can fill its table
        // from them.
        store('D', totalsRecord(at(4, 5, 10), at(4, 6, 10), 0, pipelineGas(94.5)) +
                       totalsRecord(at(4, 17, 10), at(4, 18, 10), 0, pipelineGas(94.25)));
        show(routine::Sytki23);
        // A day in mid-month, so that a period starting on the 1st must have been widened from it.
        views->state.view.calendarDate = QDate(2025, 4, 17);
        dialogs.passportChosen = false;
    }

    // What the dialog saw of the period and the fill flag while it was shown.
    struct Seen {
        QDateTime start, end;
        bool chromReportFill = false;
    };
    // `seen` is held by reference and must outlive the returned timer, so the tests declare it
    // first.
    std::unique_ptr<QTimer> answerCertificate(Seen &seen, const char *button)
    {
        return whenShown("TSertif", [this, &seen, button](QDialog &dialog) {
            // Copied before the button is pressed, so the values are those in force while the
            // dialog is open, whatever the command does to them later.
            seen = {views->state.view.PeriodStart, views->state.view.PeriodEnd, views->state.reports.ChromReportFill};
            type(dialog, "ePered", QStringLiteral("УМГ Запад"));
            press(dialog, button);
        });
    }
};

TEST_F(MonthlyCertificateCommand, TheMonthIsThePeriodAndOkPrintsItInLandscape)
{
    Seen seen;
    const auto certificate = answerCertificate(seen, "Button1");

    report('D');

    EXPECT_EQ(seen.start, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    // The end is exclusive: 17 April gives 1 April 00:00 to 1 May 00:00, which the certificate
    // prints as 01.04.2025 to 30.04.2025.
    EXPECT_EQ(seen.end, QDateTime(QDate(2025, 5, 1), QTime(0, 0)));
    EXPECT_TRUE(seen.chromReportFill);
    ASSERT_EQ(output.previews.size(), 1);
    EXPECT_EQ(output.previews.front().forms, QStringList{QStringLiteral("TQD23")});
    EXPECT_TRUE(output.previews.front().landscape);
    EXPECT_EQ(views->state.view.CurDataKind, 'D');
    const QStringList pdfs = printedPdfs();
    ASSERT_EQ(pdfs.size(), 1);
    const QList<QSizeF> sizes = qm::test::pdfPageSizes(pdfs.front());
    // Without pages the loop below would check nothing and pass.
    ASSERT_FALSE(sizes.isEmpty());
    for (const QSizeF &size : sizes)
        EXPECT_GT(size.width(), size.height()) << "landscape";
    const QString printed = printedLines(pdfs.front()).join(u'\n');
    for (const char *text : {"переданного УМГ Запад", "за период с 01.04.2025 по 30.04.2025", "94.2500"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
}

TEST_F(MonthlyCertificateCommand, CancelEndsWithoutAPrint)
{
    Seen seen;
    const auto certificate = answerCertificate(seen, "Button2");

    report('D');

    // Also proves that the dialog was shown, because `seen` keeps a null start if the handler
    // never runs.
    EXPECT_EQ(seen.start, QDateTime(QDate(2025, 4, 1), QTime(0, 0)));
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(printedPdfs().isEmpty());
    EXPECT_EQ(window.pauses, 0);
}

} // namespace
} // namespace qm::viewer::test
