/*
 * Prepares a test's home folder, feeds it data and drives the viewer's main window for two
 * fixtures. ViewerBesideTheAdapter runs the adapter as a separate process: the home is prepared
 * first, then the adapter is started, and packets reach it through short runs of packettool.
 * ViewerWindowTest does without that process and sends its packets through the adapter objects of
 * its base fixture. Both answer message boxes through a global hook, which they set in SetUp and
 * clear in TearDown.
 */
#include "viewer/mainwindow/tests/windowsupport.h"

#include "adapter/declarations/livetables.h"
#include "adapter/decoders/dailydecoders.h"
#include "common/captions.h"
#include "platform/process/process.h"
#include "testsupport/application.h"
#include "viewer/core/computername.h"
#include "viewer/core/requestfile.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>

namespace qm::viewer::test {

void ViewerBesideTheAdapter::SetUp()
{
    qm::test::application();
    AdapterTest::SetUp();
    // Answering at once with OK keeps a message box from waiting for a click that no one will
    // make.
    ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(ui::IDOK); });
}

void ViewerBesideTheAdapter::TearDown()
{
    // The adapter is stopped before the base fixture is torn down, so it no longer works in the
    // home by then. The wait is limited to 5 seconds; a test that never started it skips this.
    if (kalmet.state() != QProcess::NotRunning) {
        kalmet.kill();
        kalmet.waitForFinished(5000);
    }
    ui::setMessageBoxHook({});
    AdapterTest::TearDown();
}

tables::Database ViewerBesideTheAdapter::base() const
{
    tables::Options known;
    known.passwords = {QStringLiteral("_kQ_")};
    return tables::Database(inHome(QStringLiteral("base")), known);
}

// The order matters: the base folder must exist before the table is created in it, and the table
// before it is opened. Each key of identRow is used as a field name, and the row is filled between
// append and post. A failed assertion leaves only this function, not the test that called it.
void ViewerBesideTheAdapter::prepareHome(const QByteArray &ombrel, const QVariantMap &identRow)
{
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
    writeHomeFile(QStringLiteral("ombrel.ini"), ombrel);
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
    adapter::LiveTables(base(), QStringLiteral("_kQ_")).Creat(QStringLiteral("ident"));
    tables::Table ident = base().open(QStringLiteral("ident"));
    ident.append();
    for (auto field = identRow.begin(); field != identRow.end(); ++field)
        ident.field(field.key()).setVariant(field.value());
    ident.post();
}

QString ViewerBesideTheAdapter::program(const char *name) const
{
    return QDir(qEnvironmentVariable("QUELMAR_PROGRAMS_DIR")).filePath(QLatin1String(name));
}

void ViewerBesideTheAdapter::startAdapter()
{
    kalmet.setWorkingDirectory(homePath());
    kalmet.start(program("kalmet"), {});
    ASSERT_TRUE(kalmet.waitForStarted());
    // A started process need not have its window yet, so the test goes on only when a window of
    // this class and caption is found, within 20 seconds.
    ASSERT_NE(process::WaitForWindow(QStringLiteral("TAdapter"), QString::fromUtf16(Caption::Adapter), 20s), 0u);
}

bool ViewerBesideTheAdapter::sendFixture(const QString &fixture, const QStringList &more)
{
    QProcess packettool;
    packettool.setWorkingDirectory(homePath());
    packettool.start(program("packettool"),
                     QStringList{QStringLiteral("send"), QStringLiteral(PACKETTOOL_FIXTURES "/") + fixture} + more);
    // Pumping instead of blocking lets a viewer window in this process go on handling its events
    // while the packet is delivered. A program that does not start, or still runs after 20
    // seconds, gives false without a recorded failure; a nonzero exit code gives both.
    if (!packettool.waitForStarted() || !pumpUntil([&] { return packettool.state() == QProcess::NotRunning; }, 20s))
        return false;
    EXPECT_EQ(packettool.exitCode(), 0) << packettool.readAll().toStdString();
    return packettool.exitCode() == 0;
}

void ViewerBesideTheAdapter::writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Expects bare LF in the text: "a\nb\n" is stored as "a\r\nb\r\n", while a CR LF already there
    // would gain a second CR.
    file.write(QByteArray(text).replace("\n", "\r\n"));
}

void ViewerBesideTheAdapter::sendPacketText(const QByteArray &text)
{
    const QString folder = inHome(QStringLiteral("packets"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The counter is raised before use, so the files are packet1.hex, packet2.hex and so on, and a
    // later packet does not overwrite an earlier one.
    const QString fixture = QDir(folder).filePath(QStringLiteral("packet%1.hex").arg(++packetsSent_));
    writeFile(fixture, text);
    QProcess packettool;
    packettool.start(program("packettool"), {QStringLiteral("send"), fixture});
    ASSERT_TRUE(packettool.waitForStarted());
    ASSERT_TRUE(pumpUntil([&] { return packettool.state() == QProcess::NotRunning; }, 20s));
    ASSERT_EQ(packettool.exitCode(), 0) << packettool.readAll().toStdString();
}

// Serial 4321 with the bytes 01 and AB becomes the text "serial 4321\n01 ab\n".
void ViewerBesideTheAdapter::sendNetwork(int serial, const QByteArray &packet)
{
    sendPacketText("serial " + QByteArray::number(serial) + "\n" + packet.toHex(' ') + "\n");
}

void ViewerBesideTheAdapter::clickPipe(TTarvenix &window, int pipeKey)
{
    const std::vector<TreeNode> &nodes = window.state().pipe.nodes.nodes();
    // Only a node with exactly one member matches; a node that groups several pipes is passed over
    // even if it contains this key.
    const auto node = std::find_if(nodes.begin(), nodes.end(), [&](const TreeNode &n) {
        return n.record.members.size() == 1 && n.record.members.front().key == pipeKey;
    });
    ASSERT_NE(node, nodes.end()) << "no pipe " << pipeKey << " in the list";
    QTreeWidget *tree = window.pipeTree();
    // Relies on the tree's top-level items standing in the same order as the state's nodes, since
    // the position in one is used as the index in the other.
    QTreeWidgetItem *item = tree->topLevelItem(int(node - nodes.begin()));
    // The item's rectangle is in viewport coordinates, so without scrolling first a click on a
    // distant row would land outside the visible list.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
}

void ViewerWindowTest::SetUp()
{
    qm::test::application();
    ParameterTest::SetUp();
    viewer.reset(); // the window under test answers as the viewer
    writeOmbrel("[qor5]\ntype=tarvenix\n");
    writeViewerIni("");
    // Boxes are answered OK and also kept in order, so that a test can check which were shown or
    // that none was.
    ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
        boxes.push_back(request);
        return int(ui::IDOK);
    });
}

void ViewerWindowTest::TearDown()
{
    // The hook holds a pointer to this fixture and must not outlive it.
    ui::setMessageBoxHook({});
    ParameterTest::TearDown();
}

void ViewerWindowTest::writeViewerIni(const QByteArray &lines) const
{
    // The added lines follow Base_Path, so they belong to [Files] until one of them opens another
    // section.
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n" + lines);
}

void ViewerWindowTest::identifyComputer(QTime contractHour)
{
    // The record has 59 bytes, numbered 0 to 58, so the contract hour fills the last one. Only the
    // hour is sent: 10:30 would arrive as 10.
    const QByteArray record = adapter::test::RawRecord(59)
                                  .byte(0, 0x81) // family 1, one run
                                  .dos(1, QStringLiteral("Нитка 1"))
                                  .byte(58, contractHour.hour())
                                  .bytes();
    ASSERT_EQ(sendPacket('i', 1, kComputer, record), 0);
}

void ViewerWindowTest::receiveDays()
{
    // Both helpers are passed to the registration by reference, so they are held in members and
    // live on after this call.
    dayTwins_ = std::make_unique<adapter::FoxProTwins>(adapter->settings(), setup->store.database());
    dayLegacyFiles_ = std::make_unique<adapter::LegacyFiles>(adapter->settings(), setup->ombrel,
                                                             adapter::LegacyFiles::Retry{3, 10ms});
    adapter::registerDailyDecoders(decoders, *dayTwins_, *dayLegacyFiles_);
}

void ViewerWindowTest::emptyIdentTable() const
{
    adapter::LiveTables(base(), QStringLiteral("_kQ_")).Creat(QStringLiteral("ident"));
}

void ViewerWindowTest::writeLanguageTable(int rows) const
{
    const tables::Database types(inHome(QStringLiteral("Types")));
    QDir().mkpath(types.folder());
    types.create(QStringLiteral("Languag"), {{QStringLiteral("Nom"), tables::FieldType::Long},
                                             {QStringLiteral("Rus"), tables::FieldType::Alpha, 60},
                                             {QStringLiteral("Ukr"), tables::FieldType::Alpha, 60},
                                             {QStringLiteral("Eng"), tables::FieldType::Alpha, 60}});
    tables::Table table = types.open(QStringLiteral("Languag"));
    for (int row = 1; row <= rows; ++row) {
        // Fields are addressed by their position in the column list above. Row 3 holds 3, R3, U3
        // and E3; with zero rows the table is created but stays empty.
        table.append();
        table.field(0).setInt(row);
        table.field(1).setString(QStringLiteral("R%1").arg(row));
        table.field(2).setString(QStringLiteral("U%1").arg(row));
        table.field(3).setString(QStringLiteral("E%1").arg(row));
        table.post();
    }
}

std::unique_ptr<TTarvenix> ViewerWindowTest::makeWindow(UiLanguage language, QDateTime now)
{
    TTarvenix::Options options;
    // The time is captured by value, so the clock stays valid after this call and gives the same
    // moment at every reading.
    options.clock = [now] { return now; };
    options.fileRetry = {5, 20ms};
    return std::make_unique<TTarvenix>(language, options);
}

QString ViewerWindowTest::requestFile() const
{
    // The path depends on the name of the machine running the test, so it is computed rather than
    // written out in tests.
    return requestFilePath(inHome(QStringLiteral("base")), LocalComputerName());
}

QByteArray ViewerWindowTest::fileBytes(const QString &path) const
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as a file without content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QAction *actionOf(QWidget *window, const char *name)
{
    // The search covers nested children too and gives null when no action has this object name.
    return window->findChild<QAction *>(QLatin1String(name));
}

} // namespace qm::viewer::test
