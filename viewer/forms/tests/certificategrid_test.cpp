// The certificate dialog's grid over the Sgraf23 of February that the controller's
// daily view filled: which columns the operator may change, the colour and format
// of each column's cells, a typed negative dew point, new rows left empty dropped,
// deletion only once confirmed, open edits kept by either button, and the [sertif]
// keys written by "Принять" alone.
#include "viewer/forms/certificate.h"
#include "viewer/forms/tests/certificatesupport.h"

#include "platform/ui/messagebox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace qm::viewer::test {
namespace {

using certificate::kFields;

// Drives the certificate dialog as an operator would, with focus, keys and button clicks, and
// checks what comes out in the grid's model, the delegate's cell style, the Sgraf23 table, the ini
// file and the viewer state. Each test starts with the dialog shown and active, because cell
// editors are reached through the application's focus widget. Typed text stays in the open editor
// until a move to another cell or a closing button commits it. A test that shows the dialog again
// must fetch the model again before using it.
class MonthlyCertificateGrid : public MonthlyCertificateTest {
  protected:
    void SetUp() override
    {
        MonthlyCertificateTest::SetUp();
        showActive();
        grid = sertif->findChild<CertificateGrid *>(QStringLiteral("DBGrid1"));
        model = sertif->gridModel();
        ASSERT_NE(model, nullptr);
    }
    void TearDown() override
    {
        // A test's hook captures that test's local variables by reference, so it must not stay
        // installed for a later message box.
        ui::setMessageBoxHook({});
        MonthlyCertificateTest::TearDown();
    }

    void showActive()
    {
        show();
        sertif->activateWindow();
        // Without an active window there is no focus widget, and type() would find no editor. A
        // failed assertion leaves only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(sertif.get()));
    }
    // Columns are looked up by field name, so the tests do not depend on the order of the fields
    // in the table.
    QModelIndex cell(int row, const char *field) const { return model->index(row, model->table().fieldIndex(field)); }
    QStyleOptionViewItem style(int row, const char *field) const
    {
        QStyleOptionViewItem option;
        option.initFrom(grid);
        // Asks the delegate for the text and palette it would paint, so no pixels need comparing.
        // The cast relies on the grid keeping a CertificateCellDelegate as its item delegate.
        return static_cast<CertificateCellDelegate *>(grid->itemDelegate())->cellStyle(option, cell(row, field));
    }
    // Types `text` into the cell's editor, as the operator does.
    void type(int row, const char *field, const QString &text)
    {
        grid->setFocus();
        // Making the cell current is what opens its editor, which then takes the focus; no double
        // click or edit key is sent.
        grid->setCurrentIndex(cell(row, field));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "the editor is open on the current cell "
                                   << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none")
                                   << " active " << sertif->isActiveWindow() << " current " << grid->currentIndex().row() << "," << grid->currentIndex().column();
        // With everything selected, the first typed key replaces the old text instead of adding to
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    QPushButton *button(const char *name) const { return sertif->findChild<QPushButton *>(QLatin1String(name)); }

    CertificateGrid *grid = nullptr;
    tables::TableModel *model = nullptr;
};

TEST_F(MonthlyCertificateGrid, OnlyTheLaboratoryColumnsAndTheVolumeAreEditable)
{
    // One row for each day of February 2025.
    ASSERT_EQ(model->rowCount(), 28);
    const QHeaderView *header = grid->horizontalHeader();
    QStringList shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        // The header is walked in visual order and mapped back to field numbers, so the check
        // covers the order on screen and not the order of the table's fields.
        const int field = header->logicalIndex(visual);
        if (!grid->isColumnHidden(field))
            shown.append(model->table().fields()[std::size_t(field)].name);
    }
    QStringList expected;
    for (const char *field : kFields)
        expected.append(QLatin1String(field));
    EXPECT_EQ(shown, expected) << "the nineteen columns in the certificate's order";

    QStringList editable;
    // Hidden columns are included, so a field that became editable without being shown would also
    // fail the test.
    for (int field = 0; field < model->columnCount(); ++field)
        if (model->flags(model->index(0, field)).testFlag(Qt::ItemIsEditable))
            editable.append(model->table().fields()[std::size_t(field)].name);
    EXPECT_EQ(editable, (QStringList{"PV21", "PV22", "PV23", "PV24", "PV25", "PV26"}));
}

TEST_F(MonthlyCertificateGrid, EachColumnHasItsColourAndFormat)
{
    type(0, "PV23", QStringLiteral("0.004"));
    type(0, "PV26", QStringLiteral("1234.5"));
    type(0, "PV24", QStringLiteral("0.000001"));
    // Leaving the cell commits the last typed value; until then 0.000001 would exist only in the
    // open editor.
    grid->setCurrentIndex(cell(1, "PV21"));
    const QColor grey(0x80, 0x80, 0x80), black(Qt::black), fuchsia(0xFF, 0x00, 0xFF);
    const struct {
        int row;
        const char *field;
        const char *text;
        QColor colour;
    } cases[] = {
        {0, "Dat", "1", fuchsia},
        {0, "PV9", "90.0100", grey},
        {0, "SumPent", "", grey},  // no pentanes
        {0, "PV21", "", black},    // not entered
        {0, "PV23", "0.00", black},
        {0, "PV24", "", black},    // below 0.00001
        {0, "PV26", "1234.5000", black},
        {3, "Dat", "4", fuchsia},
        {3, "PV9", "", grey},      // a day without analysis
        {9, "PV9", "90.1000", grey},
    };
    for (const auto &c : cases) {
        const QStyleOptionViewItem option = style(c.row, c.field);
        EXPECT_EQ(option.text, QString::fromUtf8(c.text)) << c.row << ' ' << c.field;
        EXPECT_EQ(option.palette.color(QPalette::Text), c.colour) << c.row << ' ' << c.field;
    }
    const double lowerHeat = model->data(cell(0, "PV19")).toDouble();
    // The expected text is made from the model's own value, so this makes sure that there is a
    // real heat value to format and not a blank.
    ASSERT_GT(lowerHeat, 1);
    EXPECT_EQ(style(0, "PV19").text, QString::number(lowerHeat, 'f', 1)) << "one decimal";
    EXPECT_EQ(style(0, "PV14").text.section(u'.', 1).size(), 1);
    EXPECT_EQ(style(0, "PV13").text.section(u'.', 1).size(), 4);
}

TEST_F(MonthlyCertificateGrid, ATypedDewPointIsShownAndAnOpenEditIsKeptByEitherButton)
{
    for (const char *name : {"Button1", "Button2"}) {
        SCOPED_TRACE(name);
        showActive();
        // The dialog owns its model through a unique_ptr, so a pointer kept from an earlier
        // showing would dangle if the model were replaced.
        model = sertif->gridModel();
        // Typed with a comma, stored as the number -12.5 and shown again with a point and four
        // decimals as -12.5000.
        type(0, "PV22", QStringLiteral("-12,5"));
        QTest::mouseClick(button(name), Qt::LeftButton);
        EXPECT_FALSE(sertif->isVisible());
        // The query reads the table itself, which proves that closing the dialog stored the edit
        // for day 1 and did not just leave it in the model.
        EXPECT_EQ(sgraf23("Dat, PV22", "PV22 IS NOT NULL"), QStringList{"1|-12.5"});
        EXPECT_FALSE(views->state.reports.CertificateFill);
        showActive();
        model = sertif->gridModel();
        EXPECT_EQ(style(0, "PV22").text, QStringLiteral("-12.5000"));
        type(0, "PV22", QString());
        sertif->reject();
    }
}

TEST_F(MonthlyCertificateGrid, AnEmptyNewRowIsDroppedAndARowGoesOnlyOnceConfirmed)
{
    grid->setFocus();
    // Row 27 is the last of the 28, and only there does Down append a row.
    grid->setCurrentIndex(cell(27, "PV21"));
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(model->rowCount(), 29);
    // Moving the focus to a field outside the grid is what drops the untouched row. The count in
    // the table is checked as well, so the row must not remain stored either.
    sertif->findChild<QLineEdit *>(QStringLiteral("ePered"))->setFocus();
    EXPECT_EQ(model->rowCount(), 28) << "left empty";
    EXPECT_EQ(sgraf23("count(*)"), QStringList{"28"});

    int asked = 0;
    int answer = ui::IDCANCEL;
    // Answers in place of a modal box, which would wait for an operator. The answer is captured by
    // reference, so changing the variable later is enough to switch from Cancel to OK.
    ui::setMessageBoxHook([&](const ui::MessageBoxRequest &) {
        ++asked;
        return answer;
    });
    grid->setFocus();
    grid->setCurrentIndex(cell(27, "PV21"));
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(model->rowCount(), 28);
    answer = ui::IDOK;
    // The refusal left the same row current, so this second request removes day 28 and the highest
    // remaining day is 27.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(model->rowCount(), 27);
    EXPECT_EQ(sgraf23("max(Dat)"), QStringList{"27"});
}

TEST_F(MonthlyCertificateGrid, TheSertifKeysAreWrittenOnlyOnAccept)
{
    const QString ini = inHome(QStringLiteral("Tarvenix.ini"));
    tarvenix::Batch old;
    old.write(tarvenix::sertif::pered, QStringLiteral("УМГ Запад"));
    ASSERT_TRUE(tarvenix::Tarvenix(ini).apply(old));
    // The keys are read when the dialog is shown, so it has to be closed and shown again to pick
    // up the text just written to the ini file.
    sertif->reject();
    show();
    auto *pered = sertif->findChild<QLineEdit *>(QStringLiteral("ePered"));
    EXPECT_EQ(pered->text(), QStringLiteral("УМГ Запад"));
    pered->setText(QStringLiteral("УМГ Восток"));
    button("Button2")->click();
    EXPECT_EQ(tarvenix::Tarvenix(ini).read(tarvenix::sertif::pered), QStringLiteral("УМГ Запад"));

    show();
    // The line edits outlive a showing, so the pointer found earlier still serves here, unlike the
    // model's.
    pered->setText(QStringLiteral("УМГ Восток"));
    sertif->findChild<QLineEdit *>(QStringLiteral("eFamily2"))->setText(QStringLiteral("Петренко"));
    sertif->findChild<QLineEdit *>(QStringLiteral("eDat1"))->setText(QStringLiteral("03.03.2025"));
    button("Button1")->click();
    EXPECT_EQ(sertif->result(), QDialog::Accepted);
    const tarvenix::Tarvenix written(ini);
    EXPECT_EQ(written.read(tarvenix::sertif::pered), QStringLiteral("УМГ Восток"));
    EXPECT_EQ(written.read(tarvenix::sertif::fam2), QStringLiteral("Петренко"));
    // This key's field is never touched by the test, so its presence shows that accepting writes
    // the unchanged texts too.
    EXPECT_TRUE(written.has(tarvenix::sertif::kerivn1)) << "all six keys";
    const CertificateTexts &texts = views->state.reports.Certificate;
    EXPECT_EQ(texts.sender, QStringLiteral("УМГ Восток"));
    EXPECT_EQ(texts.surname2, QStringLiteral("Петренко"));
    EXPECT_EQ(texts.date1, QStringLiteral("03.03.2025"));
}

TEST_F(MonthlyCertificateGrid, TheReportCommandsStepShowsTheMonthAndLearnsTheButton)
{
    // SetUp left the dialog open, while runFor shows it itself and waits for it to close.
    sertif->reject();
    for (const auto &[name, accepted] : {std::pair{"Button2", false}, std::pair{"Button1", true}}) {
        // runFor blocks until the dialog closes, so the click is queued beforehand and delivered
        // by the dialog's own event loop. The name is copied in the capture because C++17 does not
        // let a lambda capture a structured binding directly.
        QTimer::singleShot(0, sertif.get(), [this, name = name] { button(name)->click(); });
        EXPECT_EQ(sertif->runFor(QDate(2025, 2, 14)), accepted) << name;
        // Any day of the month will do: 14 February gives the period from midnight on 1 February
        // to midnight on 1 March.
        EXPECT_EQ(views->state.view.PeriodStart, QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
        EXPECT_EQ(views->state.view.PeriodEnd, QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    }
}

} // namespace
} // namespace qm::viewer::test
