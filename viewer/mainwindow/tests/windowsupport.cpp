#include "viewer/mainwindow/tests/windowsupport.h"

#include "adapter/livetables.h"
#include "testsupport/application.h"
#include "viewer/core/computername.h"
#include "viewer/core/requestfile.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace qm::viewer::test {

void ViewerWindowTest::SetUp()
{
    qm::test::application();
    ParameterTest::SetUp();
    viewer.reset(); // the window under test answers as the viewer
    writeOmbrel("[qor5]\ntype=tarvenix\n");
    writeViewerIni("");
    ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
        boxes.push_back(request);
        return int(ui::IDOK);
    });
}

void ViewerWindowTest::TearDown()
{
    ui::setMessageBoxHook({});
    ParameterTest::TearDown();
}

void ViewerWindowTest::writeViewerIni(const QByteArray &lines) const
{
    writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n" + lines);
}

void ViewerWindowTest::identifyComputer(QTime contractHour)
{
    const QByteArray record = adapter::test::RawRecord(59)
                                  .byte(0, 0x81) // family 1, one run
                                  .dos(1, QStringLiteral("Нитка 1"))
                                  .byte(58, contractHour.hour())
                                  .bytes();
    ASSERT_EQ(sendPacket('i', 1, kComputer, record), 0);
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
    options.clock = [now] { return now; };
    options.fileRetry = {5, 20ms};
    return std::make_unique<TTarvenix>(language, options);
}

QString ViewerWindowTest::requestFile() const
{
    return requestFilePath(inHome(QStringLiteral("base")), LocalComputerName());
}

QByteArray ViewerWindowTest::fileBytes(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QAction *actionOf(QWidget *window, const char *name)
{
    return window->findChild<QAction *>(QLatin1String(name));
}

bool pumpUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeout.count()) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

} // namespace qm::viewer::test
