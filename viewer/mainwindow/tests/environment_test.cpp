// "Настройка окружения" on a workstation with two base folders whose ident tables
// the adapter's identification decoder filled: nothing changes before OK, a bad
// field writes nothing, a good set is written at once and applied, and a new base
// folder re-points the tables, the tree and the request file.
#include "viewer/mainwindow/tests/windowsupport.h"

#include "viewer/core/computername.h"
#include "viewer/core/requestfile.h"
#include "viewer/mainwindow/nastr.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace qm::viewer::test {
namespace {

// Drives the environment dialog through a real main window and compares the files on disk and the
// window's state before and after its buttons are clicked. SetUp builds two base folders that
// differ in their ident rows, shown() waits for the pipe tree to fill, and confirm() types into
// the dialog and clicks OK. A path typed as c:\base2 lands in the test home as base2, so the ini
// file keeps the typed form while the window works with the resolved one. The tests that need
// other ini content write it before the window is made.
class ViewerEnvironment : public ViewerWindowTest {
  protected:
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        writeOmbrel("[qor5]\ntype=tarvenix\n[qor9]\ntype=tarvenix\n");
        // base2 holds computer 5; base holds computers 5 and 9.
        identifyComputer(QTime(10, 0));
        QDir().mkpath(inHome(QStringLiteral("base2")));
        // The copy has to come before the packet of computer 9: base2 then keeps one ident row
        // while base grows to two, and the tests tell the folders apart by that count.
        base().copy(QStringLiteral("ident"), tables::Database(inHome(QStringLiteral("base2")), base().options()),
                    QStringLiteral("ident"));
        const QByteArray second = adapter::test::RawRecord(59).byte(0, 0x81).dos(1, QStringLiteral("Юг")).bytes();
        ASSERT_EQ(sendPacket('i', 1, 9, second), 0);
        for (const char *folder : {"base", "base2"})
            writeHomeFile(QStringLiteral("%1/Objects").arg(QLatin1String(folder)), "");
        writeViewerIni("[view]\nMode=Workstation\nRefresh=30\n[Firma]\nName_F=Gas plc\n");
    }
    std::unique_ptr<TTarvenix> shown()
    {
        auto window = makeWindow();
        window->show();
        // The tree fills from the event loop after show(), so its rows must be waited for. After 5
        // s without a row the window is returned all the same and the test's own checks speak.
        pumpUntil([&] { return window->pipeTree()->topLevelItemCount() > 0; }, 5s);
        return window;
    }
    QByteArray ini() const { return fileBytes(inHome(QStringLiteral("Tarvenix.ini"))); }
    // Opens the dialog, lets `change` type, and confirms it; whether it closed.
    bool confirm(TTarvenix &window, const std::function<void(TNastr &)> &change)
    {
        window.N82Click();
        TNastr &dialog = *window.environmentDialog();
        change(dialog);
        dialog.Button3->click();
        // A refused field leaves the dialog open, so visibility is the verdict.
        return !dialog.isVisible();
    }
};

TEST_F(ViewerEnvironment, OpeningAndCancellingChangeNothing)
{
    writeViewerIni("[view]\nMode=Workstation\n[Firma]\nName_F=Gas plc\n");
    const auto window = shown();
    // Taken once the window is up, so anything written at start is not counted against the dialog.
    const QByteArray before = ini();
    const int interval = window->Timer1->interval();
    window->N82Click();
    TNastr &dialog = *window->environmentDialog();
    EXPECT_EQ(dialog.Ref->text(), QStringLiteral("0")) << "no [view] Refresh";
    EXPECT_EQ(dialog.PathTV->text(), QStringLiteral("c:\\base"));
    EXPECT_EQ(dialog.PathArc->text(), inHome(QStringLiteral("dispatch/arc"))) << "a missing key: its default folder";
    EXPECT_EQ(dialog.Name_F->text(), QStringLiteral("Gas plc"));
    // The dialog shows 0, which stops the timer once confirmed, yet opening it must leave the
    // running timer as it was.
    EXPECT_EQ(window->Timer1->interval(), interval);
    EXPECT_TRUE(window->Timer1->isActive()) << "nothing applies before OK";
    dialog.Name_F->setText(QStringLiteral("Other"));
    dialog.Button4->click();
    EXPECT_EQ(ini(), before);
    EXPECT_EQ(window->state().settings.FirmName, QStringLiteral("Gas plc"));
    EXPECT_EQ(window->Timer1->interval(), interval);
}

TEST_F(ViewerEnvironment, OkWritesTheOptionsAndRefreshWithoutTouchingTheBaseFolder)
{
    const auto window = shown();
    QFile request(requestFile());
    ASSERT_TRUE(request.open(QIODevice::WriteOnly));
    // 2 + 91 = 93 bytes, with a mark in the slot at offset 0. A change of base folder clears that
    // slot, so the mark still standing at the end shows that this path was not taken.
    request.write(QByteArray::fromHex("3300") + QByteArray(91, '\0'));
    request.close();
    // Kept to compare addresses: a reload would build new items.
    const QTreeWidgetItem *firstPipe = window->pipeTree()->topLevelItem(0);
    EXPECT_TRUE(confirm(*window, [](TNastr &dialog) {
        dialog.CheckAv->setChecked(true);
        dialog.CheckTSG->setChecked(true);
        dialog.Ref->setText(QStringLiteral("0"));
        dialog.Name_F->setText(QStringLiteral("Gas plc 2"));
    }));
    const tarvenix::Tarvenix file(inHome(QStringLiteral("Tarvenix.ini")));
    EXPECT_EQ(file.read(tarvenix::view::AvVm), 1);
    EXPECT_EQ(file.read(tarvenix::view::Tsg), 1);
    EXPECT_EQ(file.read(tarvenix::view::Av1), 0);
    // The key must stay in the file with the value 0; a missing key would also be shown as 0 in
    // the dialog.
    EXPECT_TRUE(file.has(tarvenix::view::Refresh));
    EXPECT_EQ(file.read(tarvenix::view::Refresh), 0);
    EXPECT_EQ(file.read(tarvenix::firma::Name_F), QStringLiteral("Gas plc 2"));
    EXPECT_FALSE(window->Timer1->isActive()) << "refresh 0 stops the refresh";
    EXPECT_TRUE(window->state().settings.AvVmOption);
    EXPECT_EQ(window->state().settings.FirmName, QStringLiteral("Gas plc 2"));
    EXPECT_EQ(window->pipeTree()->topLevelItem(0), firstPipe) << "the tree is not loaded again";
    EXPECT_EQ(fileBytes(requestFile()).left(2), QByteArray::fromHex("3300")) << "nor the request file rewritten";
}

TEST_F(ViewerEnvironment, AnotherBaseFolderRepointsTheTablesTheTreeAndTheRequestFile)
{
    const auto window = shown();
    ASSERT_EQ(window->pipeTree()->topLevelItemCount(), 2);
    const QString newRequests = requestFilePath(inHome(QStringLiteral("base2")), LocalComputerName());
    // The filler is neither zero nor a request mark, so cleared and kept bytes can be told apart
    // in the comparison below.
    QByteArray old(93, char(0x5A));
    old.replace(4, 2, QByteArray::fromHex("D530"));
    writeHomeFile(QFileInfo(newRequests).fileName().prepend(QStringLiteral("base2/")), old);
    EXPECT_TRUE(confirm(*window, [](TNastr &dialog) { dialog.PathTV->setText(QStringLiteral("c:\\base2")); }));
    EXPECT_EQ(window->databases().varpel.folder(), inHome(QStringLiteral("base2")));
    tables::Table ident = window->databases().varpel.open(QStringLiteral("ident"));
    EXPECT_EQ(ident.rowCount(), 1) << "the new folder's ident rows";
    EXPECT_EQ(window->pipeTree()->topLevelItemCount(), 1) << "the pipe list of the new folder";
    QByteArray expected = old;
    // Twelve two-byte slots are cleared: offsets 0, 2 and 4, then 75 to 91 in steps of two, the
    // last one ending the 93-byte file. Bytes 6 to 74 between them keep 0x5A, and the D530 at
    // offset 4 goes with its slot.
    for (const int slot : {0, 2, 4, 75, 77, 79, 81, 83, 85, 87, 89, 91})
        expected.replace(slot, 2, QByteArray(2, '\0'));
    EXPECT_EQ(fileBytes(newRequests).toHex(' '), expected.toHex(' '));
    // 51 is 0x33, stored low byte first as 33 00 in the Ident slot at offset 0.
    window->pollRequests().QueuePollRequest(RequestSlot::Ident, 51);
    EXPECT_EQ(fileBytes(newRequests).left(2), QByteArray::fromHex("3300")) << "requests go to the new file";
    EXPECT_EQ(tarvenix::Tarvenix(inHome(QStringLiteral("Tarvenix.ini"))).readText(tarvenix::files::Base_Path),
              QStringLiteral("c:\\base2"));
}

// A workstation started before any ident row existed is pointed at a base folder
// with pipes: its calendar takes the gas day, as a start with pipes sets it.
TEST_F(ViewerEnvironment, AWorkstationStartedWithoutPipesTakesItsCalendarFromTheBaseFolderItIsGiven)
{
    QDir().mkpath(inHome(QStringLiteral("empty")));
    // Replaces the ini file of SetUp, so the window starts on a folder that exists but has no
    // ident table.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\empty\n[view]\nMode=Workstation\n");
    const auto window = makeWindow(UiLanguage::Russian, QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
    window->show();
    TNastr &dialog = *window->environmentDialog();
    ASSERT_TRUE(pumpUntil([&] { return dialog.isVisible(); }, 5s)) << "the folders are asked for first";
    EXPECT_TRUE(window->state().pipe.IdentMissing);

    dialog.PathTV->setText(QStringLiteral("c:\\base2"));
    dialog.Button3->click();
    EXPECT_FALSE(window->state().pipe.IdentMissing);
    // The hour that SetUp stored through identifyComputer reached base2 with the copied ident
    // table.
    EXPECT_EQ(window->state().context.ContractHour, QTime(10, 0));
    // 08:00 is before the contract hour 10:00: the gas day of the 4th.
    EXPECT_EQ(window->findChild<QDateEdit *>(QStringLiteral("Kalend"))->date(), QDate(2024, 3, 4));
    // The day is held twice, in the calendar and in the view state, and both have to move.
    const ViewPeriodState &view = window->state().view;
    EXPECT_EQ(QDate(view.SelYear, view.SelMonth, view.SelDay), QDate(2024, 3, 4));
    EXPECT_EQ(window->pipeTree()->topLevelItemCount(), 1);
}

TEST_F(ViewerEnvironment, ABadFieldKeepsTheDialogOpenAndWritesNothing)
{
    writeViewerIni("[view]\nMode=Workstation\nRefresh=30\n[Files]\nBase_Path=c:\\base\nArch_Path=c:\\arc\n");
    QDir().mkpath(inHome(QStringLiteral("arc")));
    struct Case {
        const char *base;
        const char *archive;
        const char *refresh;
        const char *message; // null: taken
    };
    // Nesting is refused both ways, archive inside base and base inside archive. c:\base2\..\base2
    // resolves to c:\base2, so paths are compared after they are resolved and not as typed.
    // c:\arc\base does not exist either, yet the nesting message comes, so that check precedes the
    // one for a missing base folder.
    const Case cases[] = {
        {"c:\\base", "c:\\arc", "abc", "Период обновления - число секунд от 0 до 999"},
        {"c:\\base", "c:\\base", "30", "Каталог архивов не может совпадать с каталогом баз данных"},
        {"c:\\base", "c:\\base\\arc", "30", "Каталоги баз данных и архивов не могут лежать один в другом"},
        {"c:\\base2", "c:\\base2\\..\\base2", "30", "Каталог архивов не может совпадать с каталогом баз данных"},
        {"c:\\arc\\base", "c:\\arc", "30", "Каталоги баз данных и архивов не могут лежать один в другом"},
        {"c:\\nowhere", "c:\\arc", "30", "Нет каталога баз данных c:\\nowhere"},
    };
    const auto window = shown();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + c.archive + " " + c.refresh);
        const QByteArray before = ini();
        boxes.clear();
        EXPECT_FALSE(confirm(*window, [&c](TNastr &dialog) {
            dialog.PathTV->setText(QString::fromUtf8(c.base));
            dialog.PathArc->setText(QString::fromUtf8(c.archive));
            dialog.Ref->setText(QString::fromUtf8(c.refresh));
        }));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes.front().text, QString::fromUtf8(c.message));
        EXPECT_EQ(ini(), before);
        // Cancel closes the dialog left open by the refusal, so the next case opens it anew on the
        // same window.
        window->environmentDialog()->Button4->click();
    }
    EXPECT_EQ(window->databases().varpel.folder(), inHome(QStringLiteral("base")));
}

TEST_F(ViewerEnvironment, ANewArchiveFolderIsMadeAndAMissingDefaultBlocksNothing)
{
    const auto window = shown();
    ASSERT_FALSE(QFileInfo::exists(inHome(QStringLiteral("dispatch/arc")))) << "the default archive folder";
    EXPECT_TRUE(confirm(*window, [](TNastr &dialog) { dialog.Ref->setText(QStringLiteral("45")); }));
    EXPECT_EQ(tarvenix::Tarvenix(inHome(QStringLiteral("Tarvenix.ini"))).read(tarvenix::view::Refresh), 45);
    // Seconds in the field, milliseconds in the timer: 45 * 1000 = 45000.
    EXPECT_EQ(window->Timer1->interval(), 45000);

    EXPECT_TRUE(confirm(*window, [](TNastr &dialog) { dialog.PathArc->setText(QStringLiteral("c:\\months\\arc")); }));
    EXPECT_TRUE(QFileInfo(inHome(QStringLiteral("months/arc"))).isDir());
    EXPECT_EQ(window->state().folders.ArchivePath, inHome(QStringLiteral("months/arc")));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
} // namespace qm::viewer::test
