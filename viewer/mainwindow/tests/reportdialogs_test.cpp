// The small dialogs of the report builders and the views: their captions in the
// three languages, the contract hour taken from the edit or from the pipe, the
// line counts of the print layout and the period pickers at the injected time.
#include "viewer/mainwindow/nastr.h"
#include "viewer/mainwindow/reportdialogs.h"

#include "testsupport/application.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace qm::viewer {
namespace {

// Checks the small report and view dialogs without their callers: captions by language, widths,
// the contract hour, the print layout's choices, the period's start values and the placing of the
// status lists. The tests create the dialogs directly, set or type values and read the controls
// back, finding them by object name for the captions and through public members elsewhere. The
// fixture holds no state of its own; it only makes sure that the application exists, without which
// no widget can be built.
class ViewerDialogs : public ::testing::Test {
  protected:
    void SetUp() override { qm::test::application(); }
};

// The text of a control: a label's or a button's.
QString captionOf(const QWidget &dialog, const char *name)
{
    // "caption" stands for the window title and is not looked up as a control.
    if (qstrcmp(name, "caption") == 0)
        return dialog.windowTitle();
    if (const auto *label = dialog.findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    if (const auto *button = dialog.findChild<QAbstractButton *>(QLatin1String(name)))
        return button->text();
    // A missing control gives a text that matches no expected caption, so the test fails with its
    // name instead of following a null pointer.
    return QStringLiteral("<no control %1>").arg(QLatin1String(name));
}

TEST_F(ViewerDialogs, EveryDialogIsCaptionedInItsLanguage)
{
    const Clock clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); };
    // The position in this array is the number in the first column of the cases: 0 is TFKontrH, 5
    // is TNastr. A maker put in between shifts all that follow, and the numbers have to be changed
    // with it.
    const std::function<std::unique_ptr<QDialog>(UiLanguage)> makers[] = {
        [](UiLanguage language) { return std::make_unique<TFKontrH>(language); },
        [](UiLanguage language) { return std::make_unique<TCommTextFile>(language); },
        [](UiLanguage language) { return std::make_unique<TOpRour>(language); },
        [clock](UiLanguage language) { return std::make_unique<TAvDate>(language, clock); },
        [](UiLanguage language) { return std::make_unique<TPrintSrv>(language); },
        [](UiLanguage language) { return std::make_unique<TNastr>(language); },
    };
    // One control with its text in the three languages; dialog is an index into makers.
    struct Case {
        int dialog;
        const char *control;
        const char16_t *russian, *ukrainian, *english;
    };
    // Texts are compared character by character, so a trailing space such as the one in "Control
    // hour = " belongs to the expectation, and the spelling is the one the dialogs show.
    const Case cases[] = {
        {0, "caption", u"Контрактный час", u"Контрактный час", u"Контрактный час"},
        {0, "Label1", u"Укажите контрактный час на начало отчетного периода ",
         u"Вкажiть контрактну годину на початок звiтнього перiоду ",
         u"Specify control hour to the begining of report periog "},
        {0, "Label2", u"Контрактный час = ", u"Контрактна година = ", u"Control hour = "},
        {0, "Button1", u"Принять", u"Прийняти", u"Yes"},
        {0, "Button2", u"Отказ", u"Вiдмова", u"No"},
        {1, "caption", u"Вид отчета", u"Вид звiту", u"Kind of report"},
        {1, "RadioButton1", u"Коммерческий отчет", u"Комерцiйний звiт", u"Commercial report"},
        {1, "RadioButton2", u"В текстовый файл", u"В текстовий файл", u"Text file"},
        {1, "Button1", u"Принять", u"Так", u"Yes"},
        {2, "caption", u"Часовые / Оперативные ", u"Годиннi / Оперативнi ", u"Hour / Operative "},
        {2, "Label1", u"Отчеты формировать на основании", u"Звiти формвати на пiдставi", u"To form reports on"},
        {2, "RadioButton1", u"Часовых данных", u"Годиних даних", u"Hour data"},
        {2, "RadioButton2", u"Оперативных данных", u"Оперативних даних", u"Operative data"},
        {3, "caption", u"Аварии датчиков", u"Аварii датчикiв", u"Sensors alarmes"},
        {3, "Label1", u"Показать аварии датчиков", u"Показати аварii датчикiв", u"Show sensors alarmes"},
        {3, "Label2", u"с", u"с", u"from"},
        {3, "Label3", u"по", u"по", u"to"},
        {3, "Button1", u"Да", u"Так", u"Yes"},
        {3, "Button2", u"Нет", u"Нi", u"No"},
        {4, "Label1", u"Верхний отступ", u"Верхнiй вiдступ", u"Upper indent"},
        {4, "Label2", u"Нижний отступ", u"Нижнiй вiдступ", u"Lower indent"},
        {4, "Label3", u"мм.", u"мм.", u"mm."},
        {4, "Label5", u"Число строк на странице", u"Кiльк строк на сторiнцi", u"Number of lines on a page"},
        {4, "Label6", u"(для суммарного отчета)", u"(для сумарного звiту)", u"(for common report)"},
        {5, "caption", u"Настройка окружения", u"Настроювання оточення", u"Customize settings"},
        {5, "Label1", u"Путь к базам данных", u"Розмiщення баз даних", u"Way to bases"},
        {5, "Label2", u"Название организации", u"Назва органiзацii", u"Organization name"},
        {5, "Label3", u"Путь к архивам", u"Розмiщення архивiв", u"Way to archives"},
        {5, "Label4", u"Обновлять экран через", u"Оновлювати екран пiсля", u"Refresh screen after"},
        {5, "Label5", u"сек.", u"сек.", u"sec."},
        {5, "Checkm3", u"Отображать объем в м3", u"Вiдображати об'ем в м3", u"Show value in m3"},
        {5, "CheckAv", u"Включать в отчеты инф. о вмешательствах", u"Включати в звiти iнф. про втручання",
         u"Include audit information into reports"},
        {5, "CheckAv1", u"Включать в отчеты информацию об авариях", u"Включати в звiти iнф. про аварii",
         u"Include alarmes information into reports"},
        {5, "CheckTSG", u"Включать в отчеты информ. об уд. тепл. сгор.", u"Включати в звiти iнф. про пит. тепл. сгор.",
         u"Include specific heat of combustion information into reports"},
        {5, "Button1", u"Обзор", u"Обзор", u"Show"},
        {5, "Button3", u"Принять", u"Прийняти", u"Yes"},
        {5, "Button4", u"Отказ", u"Вiдмовитись", u"No"},
    };
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::Ukrainian, UiLanguage::English}) {
        // All six dialogs are built once for a language and serve all its rows; they go away
        // before the next language begins.
        std::vector<std::unique_ptr<QDialog>> dialogs;
        for (const auto &make : makers)
            dialogs.push_back(make(language));
        for (const Case &c : cases) {
            // A row holds only an index, so the trace adds the dialog's object name to that of the
            // control.
            SCOPED_TRACE(std::string(dialogs[c.dialog]->objectName().toStdString()) + " " + c.control);
            const char16_t *expected = language == UiLanguage::Russian     ? c.russian
                                       : language == UiLanguage::Ukrainian ? c.ukrainian
                                                                           : c.english;
            EXPECT_EQ(captionOf(*dialogs[c.dialog], c.control), QString::fromUtf16(expected));
        }
    }
}

TEST_F(ViewerDialogs, TheSmallDialogsAreWideEnoughForTheirTitleAndTheBarsButtons)
{
    // Only TAvDate asks for a clock; the others take the language alone.
    const Clock clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); };
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::Ukrainian, UiLanguage::English}) {
        std::unique_ptr<QDialog> dialogs[] = {std::make_unique<TFKontrH>(language), std::make_unique<TCommTextFile>(language),
                                              std::make_unique<TOpRour>(language), std::make_unique<TAvDate>(language, clock)};
        for (const auto &dialog : dialogs) {
            SCOPED_TRACE(dialog->windowTitle().toStdString());
            // The width is read after show(), when the layout has given the dialog its size.
            dialog->show();
            // The title is measured in bold, so that a title bar with a bold font has room for it
            // too.
            QFont bold = dialog->font();
            bold.setBold(true);
            // The icon and three buttons of at least 16 pixels beside the title, and room between.
            EXPECT_GE(dialog->width(), QFontMetrics(bold).horizontalAdvance(dialog->windowTitle()) + 6 * 16);
        }
    }
}

TEST_F(ViewerDialogs, TheContractHourIsTheTypedHourOrThePipes)
{
    // Accepted are whole hours from 0 to 23, with spaces around them ignored. Everything else, 24
    // and the empty text included, falls back to the pipe's hour. That hour is 10, which no
    // accepted case types, so a fallback cannot be taken for a typed value.
    const std::pair<const char *, int> cases[] = {{"23", 23}, {"0", 0}, {" 7 ", 7}, {"x", 10},
                                                  {"300", 10}, {"24", 10}, {"-1", 10}, {"", 10}};
    for (const auto &[typed, hour] : cases)
        EXPECT_EQ(contractHourOf(QLatin1String(typed), QTime(10, 0)), hour) << typed;

    TFKontrH dialog(UiLanguage::Russian);
    dialog.setPipeContractHour(QTime(10, 0));
    // Differs from the pipe's 10, so the edit shows which of the two the dialog prefers when it
    // opens.
    dialog.ContractHourChoice = 6;
    dialog.show();
    EXPECT_EQ(dialog.Edit1->text(), QStringLiteral("6")) << "the choice of the last time";
    // An hour out of range does not keep the dialog open: OK accepts it, and the choice becomes
    // the pipe's 10 instead of 300 or the earlier 6.
    dialog.Edit1->setText(QStringLiteral("300"));
    dialog.Button1->click();
    EXPECT_EQ(dialog.ContractHourChoice, 10);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ViewerDialogs, ThePrintLayoutOffersSixtyToEightyLinesAndThePeriodStartsNow)
{
    TPrintSrv print(UiLanguage::Russian);
    QStringList lines;
    for (int item = 0; item < print.nStrokC->count(); ++item)
        lines.append(print.nStrokC->itemText(item));
    // Both ends are included: 80 - 60 + 1 = 21 entries. Index 0 is therefore 60 lines and index 20
    // is 80.
    EXPECT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.first(), QStringLiteral("60"));
    EXPECT_EQ(lines.last(), QStringLiteral("80"));
    // No settings have been read here, so these are the margins the dialog has from its
    // construction.
    EXPECT_EQ(print.Top->text(), QStringLiteral("10"));
    EXPECT_EQ(print.Bott->text(), QStringLiteral("10"));

    // The seconds are not zero, so a picker that cut the time to minutes would fail. Both ends
    // start at the same moment, and the dialog need not be shown for it.
    const QDateTime now(QDate(2024, 3, 5), QTime(12, 34, 56));
    const TAvDate period(UiLanguage::Russian, [now] { return now; });
    EXPECT_EQ(period.from(), now);
    EXPECT_EQ(period.to(), now);
}

TEST_F(ViewerDialogs, TheStatusWindowPlacesItsListsAsTheCallerSays)
{
    TSta sta;
    // Only the first list has an entry; the second has to get its place even when empty.
    sta.ListBox1->addItem(QStringLiteral("a"));
    sta.setListPlacement(Qt::Horizontal);
    sta.setHeight(300);
    sta.show();
    EXPECT_EQ(sta.windowTitle(), QStringLiteral("Sta"));
    EXPECT_EQ(sta.height(), 300);
    // The comparison is strict: right() is the last pixel inside the first list, so lists that
    // merely touch pass and lists that overlap fail.
    EXPECT_LT(sta.ListBox1->geometry().right(), sta.ListBox2->geometry().left()) << "side by side";
    sta.setListPlacement(Qt::Vertical);
    // A changed placement is normally laid out only when events are handled. Activating the layout
    // does it at once; without it the geometry read next could still be the side by side one.
    sta.layout()->activate();
    EXPECT_LT(sta.ListBox1->geometry().bottom(), sta.ListBox2->geometry().top()) << "one above the other";
}

} // namespace
} // namespace qm::viewer
