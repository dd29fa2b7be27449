/*
 * Sets up what the window tests share and drives the windows with synthetic mouse events. The
 * application object comes before the base fixture, and message boxes are then rerouted into a
 * list, so none waits for an operator. Tests write their ini files before openDialog(), which
 * hands them to the dialog and shows it; StartPartners() is left to the test.
 */
#include "dispatcher/app/tests/appfixture.h"

#include "testsupport/application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace qm::dispatcher::app::test {

void AppTest::SetUp()
{
    qm::test::application();
    DispatcherTest::SetUp();
    ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
        boxes.push_back(request);
        return ui::IDOK;
    });
}

void AppTest::TearDown()
{
    // The dialog goes while the scanner and the base fixture still stand. The hook is cleared
    // because its lambda holds this fixture.
    dialog.reset();
    scanner.reset();
    ui::setMessageBoxHook({});
    DispatcherTest::TearDown();
}

DialogTimings AppTest::quickDialogTimings()
{
    DialogTimings timings;
    timings.queues = quickTimings();
    timings.queues.queueStep = 20ms;
    timings.clockStep = 20ms;
    timings.outsideWindowWait = 10s;
    return timings;
}

PollMainDialog &AppTest::openDialog(DialogTimings timings)
{
    // The clock is fixed so that tests can compare its label exactly. A dialog still held is
    // destroyed only after the new one is built, so tests reset it first when the two must not
    // overlap.
    dialog = std::make_unique<PollMainDialog>(
        ini(), tarvenix::Tarvenix(QDir(homeDir()).filePath(QString::fromLatin1(tarvenix::kFileName))),
        [] { return QDateTime(QDate(2024, 3, 1), QTime(6, 5, 9)); }, timings);
    dialog->show();
    return *dialog;
}

ScannerStandIn &AppTest::startScanner()
{
    scanner = std::make_unique<ScannerStandIn>();
    scanner->channelMap = fullMap({});
    return *scanner;
}

void AppTest::writeViewerIni(const QString &text) const
{
    QFile file(QDir(homeDir()).filePath(QString::fromLatin1(tarvenix::kFileName)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toLatin1());
}

void AppTest::provideProgram(const QString &path, const QString &name) const
{
    ASSERT_TRUE(QFile::link(path, QDir(programsDir()).filePath(name)));
}

QTreeWidgetItem *AppTest::item(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

QStringList AppTest::childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts.append(item->child(i)->text(0));
    return texts;
}

void AppTest::doubleClick(QTreeWidget *tree, QTreeWidgetItem *item)
{
    ASSERT_NE(item, nullptr);
    tree->scrollToItem(item);
    const QPoint at = tree->visualItemRect(item).center();
    // A real double-click begins with a plain click. Scrolling first brings the item into the
    // viewport, where the click lands.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

} // namespace qm::dispatcher::app::test
