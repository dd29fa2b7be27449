// The certificate's print over the Sgraf23 that the controller's daily view filled,
// completed in the dialog: a line per day of February, the days without analysis
// with their number alone, a negative dew point printed, the month's volume as the
// sum of the printed lines, the units of the controller in the heading, and landscape
// pages with the signatories, unclipped in both languages; on the display list and
// read back from the PDF in the print folder.
#include "viewer/forms/qd23.h"
#include "viewer/forms/tests/certificatesupport.h"
#include "viewer/forms/tests/listformsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// Takes the certificate through the dialog and checks what is printed. SetUp stores three flow
// days, lets the dialog fill in their volumes, edits one dew point and the header texts, accepts,
// and gives the resulting Sgraf23 rows to a TQD23 form. The tests then read that form in two ways:
// as text lines from the layout, where single cells and the total can be compared, and as a
// printed PDF, where page shape and footers show. Units and language are changed in the shared
// viewer state, and the same form is laid out or printed again.
class MonthlyCertificatePrint : public MonthlyCertificateTest {
  protected:
    void SetUp() override
    {
        MonthlyCertificateTest::SetUp();
        // An end time not later than the start time counts as the next day, so 09:00 to 09:00 is a
        // whole day. The volumes are in m3 and print in thousands: 1.5 + 1.5 + 2.25 gives the 5.25
        // expected as the month's total.
        storeFlowDays({{QDateTime(QDate(2025, 2, 1), QTime(9, 0)), QTime(9, 0), 1500},
                       {QDateTime(QDate(2025, 2, 2), QTime(9, 0)), QTime(9, 0), 1500},
                       {QDateTime(QDate(2025, 2, 28), QTime(9, 0)), QTime(9, 0), 2250}});
        show();
        // The leading 21 is the pipe's key, flow computer 2 times 10 plus run 1. The choice brings
        // the volumes into the grid, so it has to come before the dialog is accepted.
        choose(QStringLiteral("21 ГРС Северная"));
        tables::TableModel &grid = *sertif->gridModel();
        // Row 0 is 1 February; the negative value must come out in that day's printed line.
        ASSERT_TRUE(grid.setData(grid.index(0, grid.table().fieldIndex(u"PV22")), -12.5));
        enterHeaderTexts();
        sertif->findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        // Opened after the accepting click, so the form gets the rows as the dialog left them. The
        // table is a member declared before the form, so it outlives the form that was given its
        // rows.
        sgraf.emplace(views->databases.work.open(QStringLiteral("Sgraf23")));
        form = std::make_unique<TQD23>(views->state);
        form->form().rows = report::tableRows(*sgraf);
    }

    void setLanguage(UiLanguage language)
    {
        // The language and its texts are set together; with one of them left behind, the form
        // would mix two languages.
        views->state.Language = language;
        views->state.texts = InitLanguageTexts(language);
    }
    QStringList lines()
    {
        // Lays the form out anew on each call, so a change of the state between two calls shows in
        // the second.
        QStringList lines;
        for (const report::Page &page : report::layOut({&form->form()}).pages)
            lines += page.lines();
        return lines;
    }
    // The lines that begin with a day number, by their first word.
    static QList<QStringList> dayLines(const QStringList &lines)
    {
        // A space or the end of the line must follow the number: "4" alone matches, as a day
        // without analysis prints, while a date such as 01.02.2025 does not.
        static const QRegularExpression day(QStringLiteral("^\\d{1,2}(\\s|$)"));
        QList<QStringList> days;
        for (const QString &line : lines)
            if (day.match(line).hasMatch())
                days.append(line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts));
        return days;
    }

    std::optional<tables::Table> sgraf;
    std::unique_ptr<TQD23> form;
};

TEST_F(MonthlyCertificatePrint, ALinePerDayTheEmptyDaysWithTheirNumberAloneAndTheVolumeOfThePrintedLines)
{
    const QStringList printed = lines();
    const QList<QStringList> days = dayLines(printed);
    // Stops here on a wrong count, because the checks below index the list by day.
    ASSERT_EQ(days.size(), 28) << printed.join(u'\n').toStdString();
    for (int day = 1; day <= 28; ++day)
        EXPECT_EQ(days[day - 1].front(), QString::number(day));
    // The whole line is compared, not just its first word: day 4 is days[3] and must be exactly
    // {"4"}.
    for (const int empty : kDaysWithoutAnalysis)
        EXPECT_EQ(days[empty - 1], QStringList{QString::number(empty)}) << empty;
    // The cells follow from the stored data: the dew point set in SetUp, methane 90 + 1 / 100 =
    // 90.01, and 1500 m3 as 1.500.
    EXPECT_TRUE(days[0].contains(QStringLiteral("-12.5000"))) << days[0].join(u' ').toStdString();
    EXPECT_TRUE(days[0].contains(QStringLiteral("90.0100")));
    EXPECT_TRUE(days[0].contains(QStringLiteral("1.500")));
    EXPECT_TRUE(days[27].contains(QStringLiteral("2.250")));
    EXPECT_FALSE(days[1].contains(QStringLiteral("0.0000"))) << "values below 0.0001 print empty";
    EXPECT_DOUBLE_EQ(form->monthlyTotal(), 5.25);
    EXPECT_TRUE(printed.contains(QStringLiteral("Суммарное значение за месяц, тис м3 : 5.250")))
        << printed.join(u'\n').toStdString();
    EXPECT_TRUE(printed.join(u'\n').contains(QStringLiteral("переданного УМГ Запад")));
    EXPECT_TRUE(printed.join(u'\n').contains(QStringLiteral("газопровода 21 ГРС Северная")));
    // The period in the state ends at midnight of 1 March, yet the heading must name the last day
    // inside it, 28 February.
    EXPECT_TRUE(printed.join(u'\n').contains(QStringLiteral("за период с 01.02.2025 по 28.02.2025")));
}

TEST_F(MonthlyCertificatePrint, TheHeadingTakesTheControllersUnits)
{
    const struct {
        int heat, concentration;
        const char *heatUnit, *compositionUnit;
    } cases[] = {{0, 0, "МДж/м3", "молярная доля, %"}, {1, 1, "ккал/м3", "объемная часть, %"}};
    for (const auto &c : cases) {
        // The units are changed in the state while the form stays the same, so the heading must be
        // read from the state at each layout.
        views->state.context.ChromHeatUnit = c.heat;
        views->state.context.ChromConcUnit = c.concentration;
        const QString text = lines().join(u'\n');
        EXPECT_EQ(text.count(QString::fromUtf8(c.heatUnit)), 2) << c.heatUnit << " under both calorific columns";
        EXPECT_TRUE(text.contains(QStringLiteral("Компонентный состав, ") + QString::fromUtf8(c.compositionUnit)))
            << c.compositionUnit;
    }
}

TEST_F(MonthlyCertificatePrint, LandscapePagesWithTheSignatoriesUnclippedInBothLanguages)
{
    const struct {
        UiLanguage language;
        const char *title, *head2, *total;
    } cases[] = {
        {UiLanguage::Russian, "СЕРТИФИКАТ ФИЗИКО-ХИМИЧЕСКИХ ПОКАЗАТЕЛЕЙ ПРИРОДНОГО ГАЗА", "Руководитель ХАЛ лаборатория Юг",
         "Суммарное значение за месяц"},
        {UiLanguage::Ukrainian, "СЕРТИФИКАТ ФІЗИКО-ХІМІЧНИХ ПОКАЗНИКІВ ПРИРОДНОГО ГАЗУ", "Керівник ХАЛ лаборатория Юг",
         "Сумарне значення за місяць"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        setLanguage(c.language);
        const PrintedPdf pdf = printDirect({&form->form()});
        // Without pages the loops below would pass without having checked anything.
        ASSERT_FALSE(pdf.pages.isEmpty());
        for (const QSizeF &size : pdf.sizes)
            EXPECT_GT(size.width(), size.height()) << "landscape";
        EXPECT_TRUE(printedAnywhere(pdf.pages, QString::fromUtf8(c.title)));
        EXPECT_TRUE(printedAnywhere(pdf.pages, QString::fromUtf8(c.total)));
        // Each page is searched by itself, since a search over all pages would be satisfied by a
        // footer on one of them.
        for (const QStringList &page : pdf.pages) {
            EXPECT_TRUE(printedAnywhere({page}, QString::fromUtf8(c.head2))) << "the footer on every page";
            EXPECT_TRUE(printedAnywhere({page}, QStringLiteral("Петренко")));
        }
    }
}

} // namespace
} // namespace qm::viewer::test
