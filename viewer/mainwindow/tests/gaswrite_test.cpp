// The gas-composition change on a workstation: the static parameters read through
// the request file fill the gas-parameter dialog from the pipe's stat row, which the
// adapter's static-parameter decoder stored; OK asks for the write, Cancel writes
// nothing; the dialog's limits.
#include "viewer/mainwindow/tests/requestsupport.h"

namespace qm::viewer::test {
namespace {

// Takes a gas-composition change from the menu action to the bytes in the request file.
// staticParametersArrive() queues the static-parameter request, marks its slot as answered and
// runs one timer pass by hand; that pass opens the dialog when there is a stat row to fill it
// from. The request timer stands still while the dialog is open and runs again after OK or Cancel.
// The last two tests use the dialog alone, without a window or request file.
class ViewerGasWrite : public RequestWindowTest {
  protected:
    // "Изменение хим. состава" clicked and its static parameters reported read.
    void staticParametersArrive(TTarvenix &window)
    {
        actionOf(&window, "N74")->trigger();
        // The request must stand in the slot at offset 4 before it is marked as answered.
        ASSERT_EQ(fileBytes(requestFile()).mid(4, 2), QByteArray::fromHex("3300"));
        setSlots({{RequestSlot::Static, 0x3033}});
        window.TimeReqTimer();
    }
};

TEST_F(ViewerGasWrite, TheStatRowFillsTheDialogAndOkAsksForTheWrite)
{
    storeStatic();
    const auto window = workstation();
    staticParametersArrive(*window);
    TStatWr *dialog = window->gasDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(status(*window), QStringLiteral("Запрос стат. параметров выч.5 тр.1 успешно завершен"));
    EXPECT_EQ(dialog->ePlotn->text(), QStringLiteral("0,7500"));
    EXPECT_EQ(dialog->eCO2->text(), QStringLiteral("0,5000"));
    EXPECT_EQ(dialog->eN2->text(), QStringLiteral("1,7500"));
    EXPECT_EQ(dialog->eAtm->text(), QStringLiteral("750,0000"));
    EXPECT_TRUE(dialog->eAtm->isEnabled()) << "a gauge-pressure pipe";
    EXPECT_FALSE(window->TimeReq->isActive()) << "no pass while the operator edits";
    EXPECT_EQ(fileBytes(requestFile()), QByteArray(93, '\0')) << "the pass freed the slot before the dialog";

    // 0.6875 is 11/16, exact in a float, so the expected bytes carry no rounding. eCO2 and eAtm
    // are left as filled and are written all the same.
    dialog->ePlotn->setText(QStringLiteral("0,6875"));
    dialog->eN2->setText(QStringLiteral("2,5"));
    dialog->Button2->click();
    QByteArray expected(93, '\0');
    // Values are four-byte floats, low byte first: 0.6875 is 0x3F300000 and goes to the file as 00
    // 00 30 3F.
    expected.replace(22, 4, QByteArray::fromHex("0000303F")); // 0.6875
    expected.replace(26, 4, QByteArray::fromHex("0000003F")); // 0.5
    expected.replace(30, 4, QByteArray::fromHex("00002040")); // 2.5
    expected.replace(42, 4, QByteArray::fromHex("00803B44")); // 750
    // The write request sits in the slot at offset 77; the static slot at offset 4 stays zero, as
    // the pass has freed it.
    expected.replace(77, 2, QByteArray::fromHex("3300"));
    EXPECT_EQ(fileBytes(requestFile()).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(status(*window), QStringLiteral("Постановка в очередь запроса записи хим. состава..."));
    EXPECT_TRUE(window->TimeReq->isActive());
}

TEST_F(ViewerGasWrite, CancelWritesNothingAndAnAbsolutePipeKeepsItsAtmosphericPressure)
{
    storeStatic();
    identity.pressureKind = QStringLiteral("Абсолютн.");
    const auto window = workstation();
    staticParametersArrive(*window);
    TStatWr *dialog = window->gasDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->eAtm->isEnabled());
    dialog->Button1->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(fileBytes(requestFile()), QByteArray(93, '\0'));
    EXPECT_TRUE(window->TimeReq->isActive()) << "the request timer runs again";
}

TEST_F(ViewerGasWrite, WithoutAStatRowNoDialogShows)
{
    const auto window = workstation();
    staticParametersArrive(*window);
    // The answer came but there is no row to fill the dialog from, so the timer must not be left
    // stopped.
    EXPECT_FALSE(window->gasDialog()->isVisible());
    EXPECT_TRUE(window->TimeReq->isActive());
}

TEST_F(ViewerGasWrite, EachEditTakesOnlyValuesOfItsRange)
{
    struct Case {
        const char *edit;
        const char *text;
        const char *refusal; // null: accepted
    };
    // The limits themselves are accepted, as 1,05 and 800 show, and values just beyond are
    // refused: 1,0501 and 15,01. Text that is no number gets the same message as one out of range.
    const Case cases[] = {
        {"ePlotn", "0,66", nullptr},
        {"ePlotn", "1,05", nullptr},
        {"ePlotn", "1,0501", "Допустимый диапазон от 0,66 до 1,05"},
        {"ePlotn", "abc", "Допустимый диапазон от 0,66 до 1,05"},
        {"eCO2", "15", nullptr},
        {"eCO2", "15,01", "Допустимый диапазон от 0,00 до 15,00"},
        {"eN2", "-0,1", "Допустимый диапазон от 0,00 до 15,00"},
        {"eAtm", "629,9", "Допустимый диапазон от 630,00 до 800,00"},
        {"eAtm", "800", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.text);
        TStatWr dialog;
        // The other edits hold values within their ranges, so a refusal can come just from the
        // edit under test.
        dialog.fill({0.75, 0.5, 1.75, 750}, true);
        dialog.show();
        auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(c.edit));
        edit->setText(QString::fromUtf8(c.text));
        boxes.clear();
        dialog.Button2->click();
        if (c.refusal) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes.front().text, QString::fromUtf8(c.refusal));
            EXPECT_TRUE(dialog.isVisible()) << "not confirmed";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST_F(ViewerGasWrite, LeavingAnEditWithABadValueBringsTheFocusBack)
{
    TStatWr dialog;
    dialog.fill({0.75, 0.5, 1.75, 750}, true);
    dialog.show();
    dialog.activateWindow();
    // Focus arrives through the event loop once the window is active, and an edit can be left only
    // after it has the focus.
    pumpUntil([&] { return dialog.ePlotn->hasFocus(); }, 2s);
    ASSERT_TRUE(dialog.ePlotn->hasFocus());
    dialog.ePlotn->setText(QStringLiteral("2"));
    dialog.eCO2->setFocus(Qt::TabFocusReason);
    // One message: sending the focus back does not set off a second check.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text, QStringLiteral("Допустимый диапазон от 0,66 до 1,05"));
    EXPECT_TRUE(dialog.ePlotn->hasFocus());
}

} // namespace
} // namespace qm::viewer::test
