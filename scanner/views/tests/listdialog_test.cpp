#include "scanner/views/listdialog.h"

#include "dialogharness.h"
#include "examples.h"
#include "scanner/channel/channel.h"
#include "scanner/views/fieldformat.h"
#include "testsupport/application.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;
using namespace examples;

// Gives null if the dialog has no such control, so a test should assert on the result before
// reading cells through it.
ReportList *listOf(QDialog *dialog) { return dialog->findChild<ReportList *>(controlName(kResultListId)); }

class ListViews : public ::testing::Test {
protected:
    // Runs before each test body, so every view of this fixture opens for run 2, the run its
    // window title names.
    void SetUp() override { computer.setRequest('k', 2); }
    // A byte-swapped Mirelda computer (swap absent) at address 5, cycle reply of run 2.
    StandInChannel computer{QStringLiteral("type=MIRELDA\nnVersPO=30")};
};

// One row per whole record in buffer order, cells by the channel's byte order,
// the no-value mark as NAN; the bytes after the last whole record show nothing.
TEST_F(ListViews, ExampleViewShowsOneRowPerWholeRecord)
{
    computer.setReply({0x55, 5, 9, 0x98, 0x02});
    // The size is passed because the text holds zero bytes: without it the constructor would stop
    // at the first one and keep two bytes instead of four.
    const QByteArray noValue("\x7F\xA0\x00\x00", 4);
    // The seven trailing bytes are too few for a third record, so a walk that rounded up would
    // fail the row count below.
    computer.setArchive(cycleRecord(1, 1250.5f, floatBytes(5.5f, true), true) +
                        cycleRecord(2, 0.0f, noValue, true) + QByteArray(7, '\x11'));
    DialogDriver view(makeCycleView(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), QString::fromUtf8("Mirelda 5, Run 2 : цикловые данные"));
    ReportList *list = listOf(view.dialog());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->caption(0), QString::fromUtf8("Начало записи"));
    EXPECT_EQ(list->columnWidth(0), 105);
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->cell(0, 0), QLatin1String("01.03.24  10:15:30"));
    EXPECT_EQ(list->cell(0, 1), QLatin1String("1250.50"));
    EXPECT_EQ(list->cell(0, 2), QLatin1String("5.5000"));
    // Decimals are not fixed per column: column 1 shows 1250.50 in the first row and 0.0 here.
    EXPECT_EQ(list->cell(1, 1), QLatin1String("0.0"));
    EXPECT_EQ(list->cell(1, 2), QLatin1String("NAN"));
    // The incomplete tail is dropped without a log line.
    EXPECT_TRUE(computer.output()->log().isEmpty());
}

TEST_F(ListViews, AnEmptyBufferShowsTheHeadersOnly)
{
    // No data with a known record size is a normal case, so the log stays empty, unlike the
    // unknown size below.
    computer.setArchive({});
    DialogDriver view(makeCycleView(computer.channel(), computer.context()));
    EXPECT_EQ(listOf(view.dialog())->columnCount(), 3);
    EXPECT_EQ(listOf(view.dialog())->rowCount(), 0);
    EXPECT_TRUE(computer.output()->log().isEmpty());
}

// A letter without a record size cannot be walked: headers, no rows, a log line.
TEST(ListViewOfUnknownSize, ShowsHeadersAndLogsWhy)
{
    StandInChannel cosvari(QStringLiteral("type=COSVARI"));
    cosvari.setRequest('F');
    ASSERT_EQ(cosvari.channel().GetRecordSize(), 0);
    // The buffer is not empty, so the missing rows can only come from the record size of 0
    // asserted above.
    cosvari.setArchive(QByteArray(114, '\1'));
    DialogDriver view(makeCycleView(cosvari.channel(), cosvari.context()));
    EXPECT_EQ(listOf(view.dialog())->columnCount(), 3);
    EXPECT_EQ(listOf(view.dialog())->rowCount(), 0);
    // Asserted rather than expected, since front() on an empty log would be undefined.
    ASSERT_EQ(cosvari.output()->log().size(), 1);
    EXPECT_TRUE(cosvari.output()->log().front().contains(QString::fromUtf8("размер записи не известен")));
}

// The list follows the sizeable frame over its whole client area; only Esc or the
// close box end the view, with Rejected.
TEST_F(ListViews, TheListFillsTheFrameAndOnlyEscapeEndsIt)
{
    DialogDriver view(makeCycleView(computer.channel(), computer.context()));
    QDialog *dialog = view.dialog();
    EXPECT_EQ(listOf(dialog)->geometry(), dialog->rect());
    dialog->resize(700, 420);
    // Lets pending resize and layout events reach the list before its geometry is compared.
    QApplication::processEvents();
    EXPECT_EQ(listOf(dialog)->geometry(), QRect(0, 0, 700, 420));

    // sendEvent delivers at once and takes no ownership, so the key events may live on the stack.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog, &enter);
    EXPECT_FALSE(view.result().has_value());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog, &escape);
    EXPECT_EQ(view.result(), QDialog::Rejected);
}

TEST(ListTemplates, SizesAndSelectionOfTheTemplates)
{
    ASSERT_NE(FindListTemplate(148), nullptr);
    EXPECT_TRUE(FindListTemplate(148)->singleSelection);
    EXPECT_EQ(FindListTemplate(159)->size, QSize(617, 180));
    EXPECT_STREQ(FindListTemplate(159)->caption, "Dialog");
    EXPECT_EQ(FindListTemplate(124)->size, QSize(317, 126));
    // An unknown id yields null, so callers have to test the pointer before using it.
    EXPECT_EQ(FindListTemplate(200), nullptr);
}

TEST(ReportLists, ColumnsInsertAtTheirIndex)
{
    // Qt cannot build a widget before the application object exists, so this call comes ahead of
    // the list.
    test::application();
    ReportList list(kResultListId);
    EXPECT_EQ(InsertListColumn(&list, 0, 50, QStringLiteral("A")), 0);
    EXPECT_EQ(InsertListColumn(&list, 5, 60, QStringLiteral("C")), 1); // past the end: appended
    // Pushes "C" from index 1 to 2, and its width of 60 must move along with its caption.
    EXPECT_EQ(InsertListColumn(&list, 1, 70, QStringLiteral("B")), 1);
    EXPECT_EQ(list.caption(1), QLatin1String("B"));
    EXPECT_EQ(list.caption(2), QLatin1String("C"));
    EXPECT_EQ(list.columnWidth(2), 60);
    EXPECT_EQ(InsertListColumn(nullptr, 0, 10, QStringLiteral("X")), -1);
}

// Rows come in the order of the calls; a blank row takes an index like any other.
TEST(ParamLists, RowsInCallOrder)
{
    test::application();
    QDialog dialog;
    // The dialog owns the list as its parent, so there is no delete.
    new ReportList(1061, &dialog);
    CParamList params;
    ASSERT_TRUE(params.Bind(&dialog, 1061));
    // No control has this id, so binding fails; a temporary is used to leave the binding of params
    // alone.
    EXPECT_FALSE(CParamList().Bind(&dialog, 1056));
    params.AddColumn(0, 150, QStringLiteral("Параметр"));
    params.AddColumn(1, 100, QStringLiteral("Значение"));
    // Must outlive the float rows' calls, since field points into its buffer.
    const QByteArray density = floatBytes(0.6812f, false);
    const auto *field = reinterpret_cast<const std::uint8_t *>(density.constData());
    params.AddTextRow(QStringLiteral("Имя"), QStringLiteral("Нитка 1"));
    params.AddBlankRow();
    params.AddIntRow(QStringLiteral("Версия"), -45);
    params.AddFloatRow(QStringLiteral("Плотность"), field);
    // The same four bytes as the row above, but with six decimals: 0.681200 against 0.6812.
    params.AddFloat6Row(QStringLiteral("Плотность"), field);
    auto *list = dialog.findChild<ReportList *>(controlName(1061));
    ASSERT_EQ(list->rowCount(), 5);
    EXPECT_EQ(params.rows(), 5);
    EXPECT_EQ(list->cell(0, 1), QString::fromUtf8("Нитка 1"));
    EXPECT_TRUE(list->cell(1, 0).isEmpty());
    EXPECT_EQ(list->cell(2, 1), QLatin1String("-45"));
    EXPECT_EQ(list->cell(3, 1), QLatin1String("0.6812"));
    EXPECT_EQ(list->cell(4, 1), QLatin1String("0.681200"));
}

} // namespace
} // namespace qm::scanner
