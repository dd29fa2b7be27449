// The gas passport dialog over Sgraf23 and Mgraf23: what it shows and in which
// format, the GOST case, the oxygen edit, what "Принять" leaves in RepHead and in
// Tarvenix.ini, and when it gives up.
#include "common/config/tarvenix.h"
#include "viewer/forms/tests/passportsupport.h"

#include "testsupport/pdf.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace qm::viewer::test {
namespace {

// The dialog runs modally inside showDay and showInstant, which hand the open dialog to a callback
// and return how it was closed. Callbacks type, click and read controls by object name; what the
// dialog tells the operator collects in messages. Three outcomes are told apart: accepted,
// cancelled and no data. Accepting leaves its results in two files, the RepHead table and
// Tarvenix.ini, which are read back after closing. The state, the decimal separator and the
// language are set before the showing or edit they are meant to affect.
class GasPassportDialogTest : public PassportTest {
  protected:
    static QLineEdit *edit(GasPassportDialog &dialog, const char *name)
    {
        // The name is the control's object name; an unknown one gives a null pointer.
        return dialog.findChild<QLineEdit *>(QLatin1String(name));
    }
    static void click(GasPassportDialog &dialog, const char *button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }
    // Types into the oxygen edit and leaves it with Tab.
    static void typeOxygen(GasPassportDialog &dialog, const QString &typed)
    {
        // The oxygen text is checked when the edit loses the focus, and focus needs an active
        // window, hence the activation and the wait first. Selecting all makes the typed text
        // replace the old one, so a refused "abc" does not linger in front of the next input. A
        // failed wait ends this helper but not the test that called it.
        QLineEdit *oxygen = edit(dialog, "eO2");
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        oxygen->setFocus();
        oxygen->selectAll();
        QTest::keyClicks(oxygen, typed);
        QTest::keyClick(oxygen, Qt::Key_Tab);
    }
    // RepHead as sqlite3 reads it: one line per row, fields joined by "|".
    QStringList repHeadRows() const
    {
        // The table is a SQLite file and is read by the separate sqlite3 program, not by the table
        // code under test. Sorting by rowid fixes the order, which the comparison of the whole
        // list needs.
        const QString file = QDir(home.path()).filePath(QStringLiteral("RepHead.DB"));
        return qm::test::runReader(QStringLiteral("sqlite3"),
                                   {file, QStringLiteral("SELECT Field1, Value1, Value11, Field2, Value2, Value21 "
                                                         "FROM RepHead ORDER BY rowid")})
            .split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_F(GasPassportDialogTest, ShowsTheAnalysisWithItsFormatsAndUncertainties)
{
    GasPassportDialog dialog(state);
    // The texts are copied while the dialog is open and compared after it has closed.
    std::map<QString, QString> shown;
    const char *const controls[] = {"ValCH4", "UCH4",     "ValC2H6", "UC2H6",     "ValC6",   "UC6",    "eO2",
                                    "UO2",    "ValDensity", "UDensity", "ValHi",   "UHi",     "ValWobbe", "UWobbe",
                                    "LabUnit1", "LabUnit2", "LabHeatUnit1", "LabDate", "eDate", "eDate2",
                                    "LabStandard", "LabStandards", "NameC2H6", "LabName2"};
    const PassportAnswer answer = showDay(dialog, [&](GasPassportDialog &open) {
        for (const char *control : controls)
            shown[QLatin1String(control)] = text(open, control);
    });
    // The callback clicks nothing, so the showing ends as cancelled.
    EXPECT_EQ(answer, PassportAnswer::Cancelled);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // Concentrations and density have three decimals, calorific value and Wobbe number one,
    // uncertainties four. Methane's uncertainty works out at about 0.0036611 and so shows as
    // "0.0037"; very small ones round to "0.0000" and are still shown as numbers, not as a dash.
    const std::map<QString, QString> expected{
        {"ValCH4", "94.500"},   {"UCH4", "0.0037"},       {"ValC2H6", "3.000"},     {"UC2H6", "0.0005"},
        {"ValC6", "0.020"},     {"UC6", "0.0000"},        {"eO2", "0.010"},         {"UO2", "0.0000"},
        {"ValDensity", "0.705"}, {"UDensity", "0.0006"},  {"ValHi", "35.1"},        {"UHi", "0.0412"},
        {"ValWobbe", "50.9"},   {"UWobbe", "0.0630"},     {"LabUnit1", "МД%"},      {"LabUnit2", "МД%"},
        {"LabHeatUnit1", "МДж/м3"}, {"LabDate", "05.03.2026 00:00:00"}, {"eDate", "05.03.2026"},
        {"eDate2", "05.03.2026"}, {"LabStandard", "ДСТУ ISO 6976:2009"},
        {"LabStandards", " по ДСТУ ISO 6974:2007 и МВУ 06-063:2011"}, {"NameC2H6", "Этан"},
        {"LabName2", "Наименование"}};
    for (const auto &[control, value] : expected)
        EXPECT_EQ(shown[control], value) << control.toStdString();

    // The regional separator reaches every number; Ukrainian captions.
    format::setDecimalSeparator(u',');
    // The dialog made under Russian is shown a second time, so captions and numbers have to be set
    // anew at each showing.
    setLanguage(UiLanguage::Ukrainian);
    showDay(dialog, [&](GasPassportDialog &open) {
        EXPECT_EQ(text(open, "ValCH4"), "94,500");
        EXPECT_EQ(text(open, "UWobbe"), "0,0630");
        EXPECT_EQ(text(open, "ValHi"), "35,1");
        EXPECT_EQ(text(open, "NameC2H6"), "Єтан");
        EXPECT_EQ(text(open, "LabTitle"), "Паспорт газу №");
    });
}

// The analysis is read before the dialog shows: while the operator reads the
// passport no query holds its table, which a refresh of the view makes anew.
TEST_F(GasPassportDialogTest, HoldsNoAnalysisTableWhileShown)
{
    GasPassportDialog dialog(state);
    // The removal has to be tried inside the callbacks, while the dialog is open; afterwards it
    // would prove nothing. The day's analysis comes from Sgraf23, the instant's from Mgraf23, so
    // both ways of reading are covered.
    bool sgrafLetGo = false;
    bool mgrafLetGo = false;
    showDay(dialog, [&](GasPassportDialog &) { sgrafLetGo = removedAtOnce(QStringLiteral("Sgraf23")); });
    showInstant(dialog, QDateTime(QDate(2026, 12, 31), QTime(23, 55)),
                [&](GasPassportDialog &) { mgrafLetGo = removedAtOnce(QStringLiteral("Mgraf23")); });
    EXPECT_TRUE(sgrafLetGo);
    EXPECT_TRUE(mgrafLetGo);
}

TEST_F(GasPassportDialogTest, ByGostEveryUncertaintyIsADashAndTheStandardsNameGost)
{
    // The value 1 selects the GOST case and has to be in place before the showing that fills the
    // controls.
    state.context.ChromCalc = 1;
    GasPassportDialog dialog(state);
    showDay(dialog, [&](GasPassportDialog &open) {
        for (const char *control : {"UCH4", "UC2H6", "UC3H8", "UiC4H10", "UnC4H10", "UneoC5H12", "UiC5H12",
                                    "UnC5H12", "UC6", "UO2", "UN2", "UCO2", "UDensity", "UHi", "UWobbe"})
            EXPECT_EQ(text(open, control), "-") << control;
        EXPECT_EQ(text(open, "LabStandard"), "");
        EXPECT_EQ(text(open, "LabAccording"), "");
        EXPECT_EQ(text(open, "LabStandards"), "по ГОСТ 22667-82 и ГОСТ 30319.1-96");
        EXPECT_EQ(text(open, "ValCH4"), "94.500") << "the values stay";
        // Editing the oxygen recomputes its uncertainty, a second path that has to keep the dash
        // too.
        typeOxygen(open, QStringLiteral("0.5"));
        EXPECT_EQ(text(open, "UO2"), "-");
    });
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(GasPassportDialogTest, OxygenTextIsCheckedAndItsUncertaintyRecomputed)
{
    // The steps build on each other: each refused text is followed by a check that the uncertainty
    // of the last accepted one is still there.
    GasPassportDialog dialog(state);
    showDay(dialog, [&](GasPassportDialog &open) {
        typeOxygen(open, QStringLiteral("12.5"));
        EXPECT_EQ(text(open, "UO2"), "0.0012");

        typeOxygen(open, QStringLiteral("abc"));
        // The whole list is compared, so the valid 12.5 before it must have raised no message.
        EXPECT_EQ(messages, QStringList{QStringLiteral("Нечисловое выражение")});
        EXPECT_EQ(QApplication::focusWidget(), edit(open, "eO2")) << "the focus goes back";
        EXPECT_EQ(text(open, "UO2"), "0.0012") << "the old uncertainty stays";

        // Under a comma separator the point is no separator.
        format::setDecimalSeparator(u',');
        // The separator changes while the dialog is open and applies to the next edit: "0,5" is
        // now a number with an uncertainty of about 0.0002049, shown as "0,0002".
        typeOxygen(open, QStringLiteral("0,5"));
        EXPECT_EQ(text(open, "UO2"), "0,0002");
        // The text accepted at the start is refused under the comma, which gives the second
        // message and leaves "0,0002" in place.
        typeOxygen(open, QStringLiteral("12.5"));
        EXPECT_EQ(messages.size(), 2);
        EXPECT_EQ(text(open, "UO2"), "0,0002");
    });
}

TEST_F(GasPassportDialogTest, AcceptingWritesSixRowsAndTheKeysCancelWritesNothing)
{
    // The section [view] is foreign to the passport and has to survive; the line ends are spelled
    // out because the file is later compared byte for byte.
    const QByteArray ini = "[view]\r\nBotMarg=12\r\n[pasport]\r\ntrans=North\r\nlpu=LPU-1\r\n";
    {
        // The inner block closes the file, and so writes it out, before the dialog reads it.
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    GasPassportDialog dialog(state);

    // A text is changed before Cancel, so there is something that could wrongly be saved.
    EXPECT_EQ(showDay(dialog, [&](GasPassportDialog &open) {
                  type(open, "eTrans", QStringLiteral("Южное"));
                  click(open, "Button2");
              }),
              PassportAnswer::Cancelled);
    QFile after(iniPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), ini) << "Cancel writes nothing";
    EXPECT_FALSE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("RepHead.DB")))) << "nor RepHead";

    // Accepting twice shows that RepHead is replaced and not added to: after both runs there are
    // six rows, not twelve.
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(showDay(dialog, [&](GasPassportDialog &open) {
                      type(open, "eTrans", QStringLiteral("Южное"));
                      type(open, "eName", QStringLiteral("Петренко И.И."));
                      type(open, "ePlace", QStringLiteral("ГИС Южная"));
                      type(open, "eFile", QStringLiteral("chrom0305.dat"));
                      type(open, "eName1", QStringLiteral("Сидоренко А.А."));
                      type(open, "eO2", QStringLiteral("0.020"));
                      click(open, "Button1");
                  }),
                  PassportAnswer::Accepted);
    }
    // Twelve components share six rows, two to a row: the first six run down the left half,
    // methane to neo-pentane, the other six down the right, iso-pentane to carbon dioxide. The
    // oxygen is the typed 0.020.
    EXPECT_EQ(repHeadRows(), (QStringList{
                                 "Метан|94.500|0.0037|изо-Пентан|0.030|0.0000",
                                 "Этан|3.000|0.0005|н-Пентан|0.025|0.0000",
                                 "Пропан|0.800|0.0003|Гексан+высшие|0.020|0.0000",
                                 "изо-Бутан|0.120|0.0001|Кислород|0.020|0.0000",
                                 "н-Бутан|0.150|0.0001|Азот|0.900|0.0003",
                                 "нео-Пентан|0.003|0.0000|Диоксид углерода|0.452|0.0002",
                             }));
    const tarvenix::Tarvenix written(iniPath());
    EXPECT_EQ(written.read(tarvenix::pasport::trans), "Южное");
    // Nothing was typed into this edit, so the value from the prepared file has to be there still.
    EXPECT_EQ(written.read(tarvenix::pasport::lpu), "LPU-1");
    EXPECT_EQ(written.read(tarvenix::pasport::name), "Петренко И.И.");
    EXPECT_EQ(written.read(tarvenix::pasport::place), "ГИС Южная");
    EXPECT_EQ(written.read(tarvenix::pasport::file), "chrom0305.dat");
    EXPECT_EQ(written.read(tarvenix::pasport::fam), "Сидоренко А.А.");
    EXPECT_EQ(written.read(tarvenix::view::BotMarg), "12") << "other keys stay";

    // The stored texts come back at the next showing; the laboratory line follows eLPU.
    showDay(dialog, [&](GasPassportDialog &open) {
        EXPECT_EQ(text(open, "eName1"), "Сидоренко А.А.");
        EXPECT_EQ(text(open, "LabLPU"), "LPU-1");
        type(open, "eLPU", QStringLiteral("ЛПУ-2"));
        // The signal is sent directly in place of the operator leaving the edit; the laboratory
        // line is checked right after it.
        emit edit(open, "eLPU")->editingFinished();
        EXPECT_EQ(text(open, "LabLPU"), "ЛПУ-2");
    });
}

TEST_F(GasPassportDialogTest, GivesUpWithoutAnAnalysis)
{
    GasPassportDialog dialog(state);
    // Cancelled is the answer both when the dialog gives up and when it was shown and closed. The
    // callback runs for an open dialog, so this flag tells the two apart.
    bool opened = false;
    const auto note = [&opened](GasPassportDialog &) { opened = true; };

    // A day without analysis, or none in the month: the caller tells it.
    for (int day : {kEmptyDay, 40})
        EXPECT_EQ(showDay(dialog, note, day), PassportAnswer::NoData) << day;
    EXPECT_TRUE(messages.isEmpty());

    // An analysis without higher calorific value, an instant without a record: the
    // dialog tells it and closes with Cancel.
    EXPECT_EQ(showDay(dialog, note, kNoCalorificDay), PassportAnswer::Cancelled);
    EXPECT_EQ(showInstant(dialog, QDateTime(QDate(2026, 12, 31), QTime(23, 45)), note), PassportAnswer::Cancelled);
    // Checked after all four attempts: none of them may have reached the callback.
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages, QStringList(2, QStringLiteral("Данные отсутствуют")));

    // By GOST a missing calorific value does not matter.
    state.context.ChromCalc = 1;
    // The same day that was given up above now opens, and the count of messages stays at two.
    EXPECT_EQ(showDay(dialog, note, kNoCalorificDay), PassportAnswer::Cancelled);
    EXPECT_TRUE(opened);
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(GasPassportDialogTest, AnInstantIsFoundByItsRecordTimeAcrossTheYearEnd)
{
    state.view.CurDataKind = 'M';
    GasPassportDialog dialog(state);
    showInstant(dialog, QDateTime(QDate(2026, 12, 31), QTime(23, 55)), [&](GasPassportDialog &open) {
        // Methane is 94.250 here and 94.500 in the day's analysis, so a value taken from the wrong
        // table would be noticed. The date label keeps the time of the record, the edit just its
        // date.
        EXPECT_EQ(text(open, "ValCH4"), "94.250");
        EXPECT_EQ(text(open, "LabDate"), "31.12.2026 23:55:00");
        EXPECT_EQ(text(open, "eDate2"), "31.12.2026");
    });
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
} // namespace qm::viewer::test
