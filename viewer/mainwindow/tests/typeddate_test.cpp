// The calendar's field as the operator types into it on a real display: a date after
// a click anywhere in the field, after Home or Ctrl+A, a slip taken back with
// Backspace, the short entries of a day or of a day and a month, the focus leaving
// the field, and texts that name no day; and how a typed text is read in the
// regional orders of a date.
#include "viewer/mainwindow/calendarfield.h"
#include "viewer/mainwindow/tests/desktopsupport.h"

#include "testsupport/screenshot.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>

#include <functional>

namespace qm::viewer::test {
namespace {

TEST(TypedDateReading, TheNumbersFollowTheRegionalOrderAndTheShownDateFillsTheRest)
{
    const QDate shown(2024, 3, 10);
    const struct {
        const char *format;
        const char *typed;
        QDate meant; // none: the text names no day
    } cases[] = {
        {"dd.MM.yyyy", "07.03.2024", {2024, 3, 7}},
        {"dd.MM.yyyy", "7.3.24", {2024, 3, 7}},
        {"dd.MM.yyyy", "20", {2024, 3, 20}},
        {"dd.MM.yyyy", "2", {2024, 3, 2}},
        {"dd.MM.yyyy", "15.02", {2024, 2, 15}},
        {"dd.MM.yyyy", "29.02.", {2024, 2, 29}},
        {"dd.MM.yyyy", "07032023", {2023, 3, 7}},
        {"dd.MM.yyyy", "070323", {2023, 3, 7}},
        {"dd.MM.yyyy", "0702", {2024, 2, 7}},
        {"dd.MM.yyyy", "7,3,2024", {2024, 3, 7}},
        {"M/d/yyyy", "3/7/2024", {2024, 3, 7}},
        {"M/d/yyyy", "12/25", {2024, 12, 25}},
        {"M/d/yyyy", "20", {2024, 3, 20}},
        {"yyyy-MM-dd", "2023-11-05", {2023, 11, 5}},
        {"yyyy-MM-dd", "20231105", {2023, 11, 5}},
        {"dd.MM.yyyy", "31.02.2024", {}},
        {"dd.MM.yyyy", "32", {}},
        {"dd.MM.yyyy", "0", {}},
        {"dd.MM.yyyy", "07.03.202", {}},
        {"dd.MM.yyyy", "07032", {}},
        {"dd.MM.yyyy", "1.2.3.4", {}},
        {"dd.MM.yyyy", ".", {}},
        {"dd.MM.yyyy", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " \"" + c.typed + "\"");
        const std::optional<QDate> meant = typedDate(QString::fromUtf8(c.typed), shown, QLatin1String(c.format));
        EXPECT_EQ(meant, c.meant.isValid() ? std::optional(c.meant) : std::nullopt);
    }
}

class TypedDateInTheCalendar : public ViewerOnDesktop {
  protected:
    void SetUp() override
    {
        ViewerOnDesktop::SetUp();
        identifyComputer(QTime(10, 0));
        for (int day = 1; day <= 20; ++day)
            putRow(QStringLiteral("sutki"), {{"N_QorNit", kPipe},
                                             {"Dat", QDateTime(QDate(2024, 3, day), QTime(10, 0))},
                                             {"Dat_End", QDateTime(QDate(2024, 3, day + 1), QTime(10, 0))},
                                             {"Rasx", 12.5 + day / 10.0}});
        show(1, QDateTime(QDate(2024, 3, 10), QTime(12, 0)));
        clickPipeAt(0);
        runFromViewMenu("DailyData");
        calendar = control<QDateEdit>("Kalend");
        field = calendar->findChild<QLineEdit *>();
    }

  public:
    // The steps of the operator, which the table of cases below takes.
    // Clicks the field this far from its left edge; a negative distance counts from
    // its right edge.
    void click(int x)
    {
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(x >= 0 ? x : field->width() + x, field->height() / 2));
        QTest::qWait(20); // the click's selection is made once the click is handled
    }
    // The distance of the year's digits from the field's left edge.
    int yearAt() const { return field->fontMetrics().horizontalAdvance(QStringLiteral("10.03.20")) + 4; }
    // The keys go where the operator's go: to the widget that has the focus.
    void type(const char *text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text)); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
  protected:
    QString dayCaption(QDate day) const
    {
        return QStringLiteral(" за %1").arg(day.day(), 2, 10, QLatin1Char('0')) +
               window->state().texts.MonthNames.at(std::size_t(day.month() - 1));
    }

    QDateEdit *calendar = nullptr;
    QLineEdit *field = nullptr;
};

TEST_F(TypedDateInTheCalendar, EachWayOfTypingSelectsTheDayMeantAndRunsTheViewOnce)
{
    const QDate shown(2024, 3, 10);
    const struct {
        const char *way;
        std::function<void(TypedDateInTheCalendar &)> typing;
        QDate meant;
    } cases[] = {
        {"a click right of the text", [](auto &t) { t.click(-6), t.type("07.03.2024"), t.key(Qt::Key_Return); },
         {2024, 3, 7}},
        {"a click on the day", [](auto &t) { t.click(4), t.type("05.03.2024"), t.key(Qt::Key_Return); }, {2024, 3, 5}},
        {"a click on the year", [](auto &t) { t.click(t.yearAt()), t.type("06.02.2024"), t.key(Qt::Key_Return); },
         {2024, 2, 6}},
        {"Home", [](auto &t) { t.click(-6), t.key(Qt::Key_Home), t.type("08.03.2024"), t.key(Qt::Key_Return); },
         {2024, 3, 8}},
        {"Ctrl+A",
         [](auto &t) { t.click(4), t.key(Qt::Key_A, Qt::ControlModifier), t.type("09.02.2024"), t.key(Qt::Key_Enter); },
         {2024, 2, 9}},
        {"a slip taken back",
         [](auto &t) { t.click(-6), t.type("07.03.2025"), t.key(Qt::Key_Backspace), t.type("3"), t.key(Qt::Key_Return); },
         {2023, 3, 7}},
        {"Backspace over the date shown",
         [](auto &t) {
             t.click(-6), t.key(Qt::Key_End), t.key(Qt::Key_Backspace), t.key(Qt::Key_Backspace), t.type("23");
             t.key(Qt::Key_Return);
         },
         {2023, 3, 10}},
        {"Backspace after a click", [](auto &t) { t.click(4), t.key(Qt::Key_Backspace), t.type("4"), t.key(Qt::Key_Return); },
         {2024, 3, 4}},
        {"the short entry 20", [](auto &t) { t.click(-6), t.type("20"), t.key(Qt::Key_Return); }, {2024, 3, 20}},
        {"the short entry 2", [](auto &t) { t.click(4), t.type("2"), t.key(Qt::Key_Return); }, {2024, 3, 2}},
        {"a day and a month", [](auto &t) { t.click(-6), t.type("15.02"), t.key(Qt::Key_Return); }, {2024, 2, 15}},
        {"the focus leaving the field", [](auto &t) { t.click(-6), t.type("12.03.2024"), t.key(Qt::Key_Tab); },
         {2024, 3, 12}},
        {"letters between the digits", [](auto &t) { t.click(-6), t.type("1x1.03.2024"), t.key(Qt::Key_Return); },
         {2024, 3, 11}},
        {"no such day", [](auto &t) { t.click(-6), t.type("31.02.2024"), t.key(Qt::Key_Return); }, shown},
        {"Escape", [](auto &t) { t.click(-6), t.type("05.03.2024"), t.key(Qt::Key_Escape); }, shown},
    };
    const ViewPeriodState &view = window->state().view;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.way);
        calendar->setDate(shown);
        const QString before = caption("Label1");
        ASSERT_TRUE(before.contains(dayCaption(shown))) << before.toStdString();
        int runs = 0;
        const QMetaObject::Connection counted =
            QObject::connect(calendar, &QDateEdit::dateChanged, [&runs] { ++runs; });
        c.typing(*this);
        QObject::disconnect(counted);
        EXPECT_EQ(calendar->date(), c.meant);
        EXPECT_EQ(field->text(), c.meant.toString(QStringLiteral("dd.MM.yyyy")));
        EXPECT_EQ(QDate(view.SelYear, view.SelMonth, view.SelDay), c.meant);
        EXPECT_EQ(runs, c.meant == shown ? 0 : 1) << "the date is taken once, whole";
        EXPECT_TRUE(caption("Label1").contains(dayCaption(c.meant))) << caption("Label1").toStdString();
    }
}

TEST_F(TypedDateInTheCalendar, NothingRunsWhileTheDateIsTyped)
{
    const QString before = caption("Label1");
    click(-6);
    type("07.0");
    EXPECT_EQ(field->text(), QStringLiteral("07.0"));
    EXPECT_EQ(calendar->date(), QDate(2024, 3, 10));
    EXPECT_EQ(caption("Label1"), before);
    key(Qt::Key_Backspace);
    type("2");
    EXPECT_EQ(field->text(), QStringLiteral("07.2"));
    key(Qt::Key_Return);
    EXPECT_EQ(calendar->date(), QDate(2024, 2, 7));

    // The arrows still step the part of the date under the cursor.
    click(4);
    key(Qt::Key_Home);
    key(Qt::Key_Up);
    EXPECT_EQ(calendar->date(), QDate(2024, 2, 8));
}

TEST_F(TypedDateInTheCalendar, ScreenshotsOfADateTypedAndTaken)
{
    click(-6);
    type("07.03");
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_typed_date_typing"));
    key(Qt::Key_Return);
    ASSERT_EQ(calendar->date(), QDate(2024, 3, 7));
    pumpUntil([] { return false; }, 200ms);
    qm::test::expectScreenshot(window.get(), QStringLiteral("viewer_typed_date_taken"));
}

} // namespace
} // namespace qm::viewer::test
