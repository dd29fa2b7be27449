/*
 * Drives the main form and its settings dialog against a live server and checks what the user sees
 * along with what the server and the ini file hold. Each test opens the form through showForm,
 * then sends tasks, device messages or clicks, and reads the controls by their object names. The
 * clock stands still unless a test moves it, so the times in the grid are exact. The dialog is
 * modal and therefore worked from inside its own event loop.
 */
#include "netserver/tests/support.h"

#include "common/devicepacket.h"
#include "common/timecodes.h"
#include "netserver/ui/mainform.h"
#include "netserver/ui/servconfig.h"
#include "platform/ui/screenshot.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace qm::netserver::test {
namespace {

QByteArray stamp(int year, int month, int day, int hour = 0)
{
    return *DeviceMinutes::pack(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

class FormTest : public ServerTest {
  protected:
    // The server is only created here; FormShow has to bring it up, so settings and buffer
    // arguments must be in place before this call.
    TFormMain &showForm()
    {
        makeServer();
        form_ = std::make_unique<TFormMain>(*server_);
        EXPECT_TRUE(form_->FormShow());
        form_->show();
        // The condition is never true, so this simply runs the event loop for the full 50 ms and
        // lets the window lay itself out and paint.
        pumpUntil([] { return false; }, 50ms);
        return *form_;
    }
    void TearDown() override
    {
        // The form holds a reference to the server, so it must go before the base class destroys
        // server_.
        form_.reset();
        ServerTest::TearDown();
    }

    // Gives null when no child has both this name and this type. The tests use the result
    // directly, so a renamed control ends in a crash rather than a failed check.
    template <typename T> T *control(const char *name) const { return form_->findChild<T *>(QLatin1String(name)); }

    // Does `work` while the modal dialog that `open` shows is up; the dialog then.
    static void withDialog(const std::function<void()> &open, const std::function<void(TFormServConfig &)> &work)
    {
        // Queued before open(), because open() does not return while the dialog is up; the timer
        // fires inside the dialog's loop. Capturing by reference is fine for that reason.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFormServConfig *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            work(*dialog);
            // A dialog left open would keep open() from returning. A failed ASSERT inside work
            // leaves only work, so this still runs.
            if (dialog->isVisible())
                dialog->reject();
        });
        open();
    }

    std::unique_ptr<TFormMain> form_;
};

TEST_F(FormTest, ShowsTasksPortAndConnectionsAndTakesAScreenshot)
{
    TFormMain &form = showForm();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("HALVORN"));
    EXPECT_EQ(control<QLabel>("Label1")->text(), QStringLiteral("Порт %1").arg(port_));
    EXPECT_EQ(control<QLabel>("Label3")->text(), QString());
    EXPECT_EQ(control<CircleShape>("Shape1")->color(), TFormMain::kBackground);

    sendTask(1005, QByteArray("\1d") + stamp(2023, 3, 14));
    sendTask(1005, QByteArray("\2r") + stamp(2023, 3, 15, 6) + stamp(2023, 3, 15, 9));
    now_ = now_.addSecs(75);
    sendTask(27401, QByteArray("\1s"));
    TestDevice device(port_);
    // The server notices the connection in its own time, so wait for the count before looking at
    // the colour.
    ASSERT_TRUE(pumpUntil([&] { return control<QLabel>("Label3")->text() == QStringLiteral("1"); }));
    EXPECT_EQ(control<CircleShape>("Shape1")->color(), QColor(Qt::red));
    // The clock started at 10:20:30. With the 75 seconds before and these 120 it is 10:23:45, the
    // time expected in the last column for the message sent next.
    now_ = now_.addSecs(120);
    device.send(deviceMessage(1005, 0));
    ASSERT_TRUE(device.reply());

    const QTableView *grid = control<QTableView>("StringGrid1");
    // Row 0 of the model is the heading, so three tasks make four rows.
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->index(0, 4).data().toString(),
              QStringLiteral("                                   Задание"));
    EXPECT_EQ(grid->model()->index(1, 1).data().toString(), QStringLiteral(" 15.03.23 10:20:30"));
    EXPECT_EQ(grid->model()->index(1, 2).data().toString(), QStringLiteral(" 1005"));
    // The grid shows the run as requested, counted from 1, not the line counted from 0.
    EXPECT_EQ(grid->model()->index(2, 3).data().toString(), QStringLiteral("   2"));
    EXPECT_EQ(grid->model()->index(2, 4).data().toString(),
              QStringLiteral(" Чтение часовыx данных (15.03.23 06 - 15.03.23 09)"));
    EXPECT_EQ(grid->model()->index(1, 5).data().toString(), QStringLiteral("15.03.23 10:23:45"));
    // The last column is as wide as the columns before it together.
    EXPECT_EQ(grid->columnWidth(5), 4 + 122 + 91 + 45 + 385);

    const QString path = ui::saveScreenshot(&form, QStringLiteral("halvorn"));
    ASSERT_FALSE(path.isEmpty());
    const QImage saved(path);
    EXPECT_FALSE(ui::looksBlank(saved));
    ASSERT_EQ(saved.size(), QSize(850, 368));
    QSet<QRgb> colours;
    // Every second pixel both ways is enough: 425 by 184 samples instead of 850 by 368.
    for (int y = 0; y < saved.height(); y += 2) {
        for (int x = 0; x < saved.width(); x += 2)
            colours.insert(saved.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8); // background, grid, text and the red circle, not a blank
    EXPECT_TRUE(colours.contains(QColor(211, 211, 211).rgb()));

    device.closedByServer(0ms);
}

// The packet buffer's ring is full twice: it keeps the messages in its dead-letter
// file, so the device is answered, with its task; the window tells how many were
// set aside, below the grid, and the time the ring took messages again.
TEST_F(FormTest, APacketBufferWithAFullRingIsToldBelowTheGridAndTakesAScreenshot)
{
    installBuffer({QStringLiteral("--result"), QStringLiteral("1,1,0")});
    TFormMain &form = showForm();
    sendTask(1005, QByteArray("\1s"));
    TestDevice device(port_);
    const QByteArray message = deviceMessage(1005, 0);
    device.send(message);
    // 05 03 00 is the block of the s task: code 5, length 3, no parameters. The same message sent
    // again gets a reply without it, so the task goes out once.
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message, QByteArray::fromHex("050300")));
    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
    const QLabel *notice = control<QLabel>("BufferNotice");
    EXPECT_EQ(notice->text(), QStringLiteral("Кольцо Trebusk полно: сообщений отложено в buf_dead.txt: 2 (приборам "
                                             "отвечено; Trebusk запишет их в БД сам)"));
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), QColor(Qt::red));
    const QString path = ui::saveScreenshot(&form, QStringLiteral("halvorn-ring-full"));
    EXPECT_FALSE(ui::looksBlank(QImage(path)));

    device.send(message);
    EXPECT_EQ(device.reply(), DevicePacket::buildReply(message));
    // Only the end is compared, because the notice begins with the time.
    EXPECT_TRUE(notice->text().endsWith(
        QStringLiteral(" Кольцо Trebusk снова принимает; пока было полно, отложено: 2 (Trebusk записывает их в БД сам)")))
        << notice->text().toStdString();
    EXPECT_FALSE(ui::looksBlank(QImage(ui::saveScreenshot(&form, QStringLiteral("halvorn-takes-again")))));
    // The buffer was handed all three messages, including the two it answered as full.
    EXPECT_EQ(bufferRecord().size(), 3);
    device.closedByServer(0ms);
}

TEST_F(FormTest, TheXClearsTheGridAndTheTasks)
{
    showForm();
    sendTask(1005, QByteArray("\1s"));
    sendTask(1006, QByteArray("\1s"));
    ASSERT_EQ(server_->tasks().pending(), 2);
    // The label serves as the button. The click must empty the server's table as well as the grid,
    // where only the heading row stays.
    QTest::mouseClick(control<QLabel>("Label2"), Qt::LeftButton);
    EXPECT_EQ(server_->tasks().pending(), 0);
    EXPECT_EQ(control<QTableView>("StringGrid1")->model()->rowCount(), 1);
}

TEST_F(FormTest, TheSettingsDialogRefusesWrongEntriesAndAppliesGoodOnes)
{
    TFormMain &form = showForm();
    // The server is already listening on port_, so the system picks a different number here.
    const int newPort = freePort();
    withDialog([&] { form.BitBtn1Click(); },
               [&](TFormServConfig &dialog) {
                   auto *port = dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"));
                   auto *tmWait = dialog.findChild<QLineEdit *>(QStringLiteral("Edit2"));
                   auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("BitBtn12"));
                   EXPECT_EQ(port->text(), QString::number(port_));
                   EXPECT_EQ(tmWait->text(), QStringLiteral("120"));

                   port->clear();
                   apply->click();
                   // The click returns with the message box still open, so the box can be found as
                   // a child of the dialog.
                   auto boxes = dialog.findChildren<QMessageBox *>();
                   ASSERT_EQ(boxes.size(), 1);
                   EXPECT_EQ(boxes[0]->text(), QStringLiteral("Введены не все параметры"));
                   boxes[0]->close();
                   // A closed box stays a child until it is deleted. Without this wait the next
                   // search could count two.
                   pumpUntil([&] { return dialog.findChildren<QMessageBox *>().isEmpty(); });
                   EXPECT_TRUE(dialog.isVisible());

                   port->setText(QString::number(newPort));
                   // The port is good now and only the time is wrong, so the checks below show
                   // that a valid field is not taken over on its own.
                   tmWait->setText(QStringLiteral("0"));
                   apply->click();
                   boxes = dialog.findChildren<QMessageBox *>();
                   ASSERT_EQ(boxes.size(), 1);
                   EXPECT_EQ(boxes[0]->text(), QStringLiteral("'0' вне допустимых пределов 1..86400"));
                   EXPECT_EQ(dialog.focusWidget(), tmWait);
                   boxes[0]->close();
                   EXPECT_EQ(server_->settings().port, port_); // nothing taken over
                   EXPECT_EQ(ini().servPar().read(ombrel::serv_par::tm_wait), 120);

                   // The port field still holds newPort from the refused attempt, so this one
                   // correction makes the entry complete.
                   tmWait->setText(QStringLiteral("30"));
                   apply->click();
                   EXPECT_FALSE(dialog.isVisible());
               });
    EXPECT_EQ(server_->settings().port, newPort);
    EXPECT_EQ(server_->settings().tmWait, 30);
    // Beyond the stored setting, this asks for the port actually in use: the listener has to move
    // while the server runs.
    EXPECT_EQ(server_->port(), newPort);
    EXPECT_EQ(ini().servPar().read(ombrel::serv_par::portserv), newPort);
    EXPECT_EQ(ini().servPar().read(ombrel::serv_par::tm_wait), 30);
    EXPECT_EQ(control<QLabel>("Label1")->text(), QStringLiteral("Порт %1").arg(newPort));
}

TEST_F(FormTest, CancelWritesNothing)
{
    TFormMain &form = showForm();
    withDialog([&] { form.BitBtn1Click(); },
               [](TFormServConfig &dialog) {
                   dialog.findChild<QLineEdit *>(QStringLiteral("Edit3"))->setText(QStringLiteral("700"));
                   dialog.findChild<QPushButton *>(QStringLiteral("BitBtn10"))->click();
               });
    EXPECT_EQ(server_->settings().btWait, 300);
    // A read would give the default 300 whether or not the key was written, so the test asks
    // whether the key exists. SetUp does not write it.
    EXPECT_FALSE(ini().servPar().has(ombrel::serv_par::bt_wait));
}

TEST_F(FormTest, WmCloseClosesTheWindowAndSavesItsSize)
{
    TFormMain &form = showForm();
    form.resize(900, 420);
    const winmsg::Hwnd hwnd = server_->window().hwnd();
    std::atomic<bool> answered = false;
    // Sent from a second thread for the same reason as in sendTask: the answer needs this thread's
    // event loop.
    std::thread closer([&] { answered = winmsg::SendMessage(hwnd, WM_CLOSE, 0, 0, 5s).answered(); });
    pumpUntil([&] { return answered.load(); });
    closer.join();
    // The answer to WM_CLOSE is not proof that the window has gone, so its closing is awaited
    // separately before the saved size is read.
    EXPECT_TRUE(pumpUntil([&] { return !form.isVisible(); }));
    EXPECT_FALSE(server_->isListening());
    EXPECT_EQ(ini().servPar().read(ombrel::serv_par::form_width), 900);
    EXPECT_EQ(ini().servPar().read(ombrel::serv_par::form_height), 420);
}

} // namespace
} // namespace qm::netserver::test
