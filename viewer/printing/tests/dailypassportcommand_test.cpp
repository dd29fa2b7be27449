// The daily and instant gas passport and certificate of a chromatograph controller
// whose report form setting is 1 to 10, through the report command over Sgraf23 and
// Mgraf23 that its views filled from rows the controller decoders stored: the
// dialog the operator's choice opens, the print it previews, its PDF and its margins.
#include "viewer/forms/dailypassportdialog.h"
#include "viewer/printing/tests/chromcommandsupport.h"

namespace qm::viewer::test {
namespace {

// The fixture sets ChromReport 3, inside the 1 to 10 that lead to these dialogs, and takes two
// records of every previewed job: its layout in laidOut, for positions, and its PDF, for text. A
// test fills the views with showApril or showDecember, arms a handler for the dialog with
// whenShown, and only then calls report(), because the dialog opens and closes inside that call.
class DailyPassportCommand : public ChromCommandTest {
  protected:
    void SetUp() override
    {
        ChromCommandTest::SetUp();
        views->state.context.ChromReport = 3;
        views->state.context.CurPipeName = QStringLiteral("ГИС Южная");
        // The laid-out pages of each previewed job, then its PDF.
        output.whilePreviewed = [this](report::CompositeReport &job) {
            // Layout and printing happen inside the callback because the job is only handed over
            // by reference for the preview; laidOut keeps the pages for checks made after the
            // command has returned.
            laidOut.push_back(job.layOut());
            EXPECT_TRUE(job.printDirect());
        };
    }

    // The one PDF printed, as text.
    QString printedText() const
    {
        const QStringList pdfs = printedPdfs();
        // ASSERT_EQ cannot be used in a function that returns a value, so the count is only
        // expected here and the next line guards front() against an empty list.
        EXPECT_EQ(pdfs.size(), 1);
        return pdfs.isEmpty() ? QString() : printedLines(pdfs.front()).join(u'\n');
    }
    // The left edge of everything printed on the first page of the last job.
    qreal printedLeft() const
    {
        // A null QRectF united with another rectangle gives that other one, so starting from it
        // does not pull the left edge to 0. At least one job must have been laid out before the
        // call.
        QRectF used;
        for (const report::TextRun &run : laidOut.back().pages.front().texts)
            if (!run.text.isEmpty())
                used |= run.box;
        for (const report::Frame &frame : laidOut.back().pages.front().frames)
            used |= frame.rect;
        return used.left();
    }

    std::vector<report::Document> laidOut;
};

TEST_F(DailyPassportCommand, ADayPrintsThePassportOrTheCertificateChosen)
{
    showApril();
    ViewerState &state = views->state;
    state.view.calendarDate = QDate(2025, 4, 5);
    // The view covers a period up to 1 May while the document covers one day. The end is kept to
    // check that the command leaves the view's period as it was.
    const QDateTime viewEnd = state.view.PeriodEnd = QDateTime(QDate(2025, 5, 1), QTime(0, 0));
    // The printed texts mix stored and typed values: "Подписант 6" and "Подписант 2" come from the
    // dialog's fields p6 and p2, and "Южное УМГ" from eUMG. The 5 April document runs from 10:00
    // that day to 10:00 on the 6th.
    const struct {
        bool passport;
        const char *dialog;
        const char *form;
        qreal left;
        std::initializer_list<const char *> printed;
    } cases[] = {
        {true, "TPaspD", "TQPasportD", 15,
         {"Контроллер ГИС Южная (адрес 6)", "СУТОЧНЫЙ ПАСПОРТ", "за 5 апреля 2025 года",
          "с 10:00 5 апреля 2025 года по 10:00 6 апреля 2025 года", "метана (CH4) 94.50000% 0.00366%",
          "Подписант 6"}},
        {false, "TSertifD", "TQSertifD", 10,
         {"СУТОЧНЫЙ СЕРТИФИКАТ", "Южное УМГ", "Фактор сжимаемости", "Представитель", "Подписант 2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        dialogs.passportChosen = c.passport;
        output.previews.clear();
        forgetPrinted();
        const auto shown = whenShown(c.dialog, [](QDialog &dialog) {
            for (int i = 1; i <= 6; ++i)
                if (auto *signatory = dialog.findChild<QLineEdit *>(QStringLiteral("p%1").arg(i)))
                    signatory->setText(QStringLiteral("Подписант %1").arg(i));
            if (dialog.findChild<QLineEdit *>(QStringLiteral("eUMG")))
                type(dialog, "eUMG", QStringLiteral("Южное УМГ"));
            press(dialog, "Button1");
        });

        report('D');

        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
        ASSERT_EQ(output.previews.size(), 1);
        EXPECT_EQ(output.previews.front().forms, QStringList{QLatin1String(c.form)});
        EXPECT_FALSE(output.previews.front().landscape);
        EXPECT_EQ(state.view.CurDataKind, 'D');
        EXPECT_EQ(state.view.PeriodEnd, viewEnd);
        const QString printed = printedText();
        for (const char *text : c.printed)
            EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
        // A quotient or root without a valid result prints as nan or inf, in either case of
        // letters depending on the format, so both are searched without regard to case.
        EXPECT_FALSE(printed.contains(QStringLiteral("nan"), Qt::CaseInsensitive) ||
                     printed.contains(QStringLiteral("inf"), Qt::CaseInsensitive));
        // printedLeft() looks at the first page alone; with exactly one page its result holds for
        // the whole document.
        ASSERT_EQ(laidOut.back().pages.size(), 1u);
        EXPECT_NEAR(printedLeft(), c.left, 0.5) << "the member's left margin";
    }
}

TEST_F(DailyPassportCommand, AFocusedFiveMinuteRowPrintsItsInstantPassport)
{
    showDecember();
    dialogs.passportChosen = true;
    // The instant document takes its analysis from the focused row of the list, not from a
    // calendar date as the daily one does.
    focusedRow = 1;
    QString methane;
    const auto shown = whenShown("TPaspD", [&methane](QDialog &dialog) {
        // The cast is unchecked and relies on TPaspD being a DailyPassportDialog. The text stays
        // empty if the dialog does not open, so the comparison after the command also proves that
        // it did.
        methane = static_cast<const DailyPassportDialog &>(dialog).textOf(QStringLiteral("lv1"));
        press(dialog, "Button1");
    });

    report('M');

    EXPECT_EQ(methane, "94.25000%");
    ASSERT_EQ(output.previews.size(), 1);
    EXPECT_EQ(output.previews.front().forms, QStringList{QStringLiteral("TQPasportD")});
    EXPECT_EQ(views->state.view.CurDataKind, 'M');
    const QString printed = printedText();
    for (const char *text : {"МГНОВЕННЫЙ ПАСПОРТ", "за 01.01.2025 00:05:00", "метана (CH4) 94.25000%"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
    // This word belongs to the daily wording, as in "за 5 апреля 2025 года"; an instant passport
    // gives a date and time instead.
    EXPECT_FALSE(printed.contains(QStringLiteral("года")));
    EXPECT_NEAR(printedLeft(), 15, 0.5);
}

TEST_F(DailyPassportCommand, ADayWithoutAnalysisIsToldAndOpensNoDialog)
{
    showApril();
    // The day after the one printed above has no analysis, so passport and certificate must both
    // refuse it with the same message.
    views->state.view.calendarDate = QDate(2025, 4, 6);
    for (const bool passport : {true, false}) {
        dialogs.passportChosen = passport;
        boxes.clear();
        bool shown = false;
        // The handler only notes that a dialog appeared; the flag must still be false after the
        // command.
        const auto dialog = whenShown(passport ? "TPaspD" : "TSertifD", [&shown](QDialog &) { shown = true; });

        report('D');

        EXPECT_EQ(boxes, QStringList{QStringLiteral("нет данных за 06.04.2025")});
        EXPECT_FALSE(shown);
    }
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(printedPdfs().isEmpty());
    EXPECT_EQ(window.pauses, 0);
}

TEST_F(DailyPassportCommand, CancelPrintsNothingAndKeepsTheSettings)
{
    showApril();
    views->state.view.calendarDate = QDate(2025, 4, 5);
    const QString ini = inHome(QStringLiteral("Tarvenix.ini"));
    const auto bytes = [&ini] {
        QFile file(ini);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The settings are read after showApril, so whatever the preparation writes is already in them
    // and any difference comes from the commands.
    const QByteArray before = bytes();
    for (const bool passport : {true, false}) {
        dialogs.passportChosen = passport;
        const auto dialog = whenShown(passport ? "TPaspD" : "TSertifD", [](QDialog &open) {
            // A name is changed before cancelling, so that a dialog which stored its fields on
            // Button2 would alter the file.
            type(open, "p1", QStringLiteral("Другой"));
            press(open, "Button2");
        });

        report('D');
    }
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(printedPdfs().isEmpty());
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(window.pauses, 0);
}

} // namespace
} // namespace qm::viewer::test
