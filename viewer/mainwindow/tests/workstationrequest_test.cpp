// A workstation and the dispatch computer on one table server: the viewer in
// Workstation mode on a home folder of its own queues a poll request, and the
// request-transfer stand-in on the dispatch computer's home folder takes it from the
// server's request rows and writes its states back, which the workstation shows.
#include "viewer/mainwindow/tests/requestsupport.h"

#include "platform/tables/tests/testutil.h"
#include "testsupport/childlines.h"
#include "viewer/core/computername.h"
#include "viewer/core/sharedtables.h"
#include "viewer/mainwindow/menus.h"
#include "viewer/mainwindow/nastr.h"

#include <QProcess>
#include <QTemporaryDir>

namespace qm::viewer::test {
namespace {

// Tarvenix.ini's [Files] with the base folder "base" of the test server.
QByteArray serverSettings()
{
    const tables::Options server = tables::test::onBackend();
    return "[Files]\nBase_Path=c:\\base\nTableServer=" + server.server.toUtf8() +
           "\nTablePassword=" + server.passwords.value(0).toUtf8() + "\n";
}

class ViewerWorkstationRequest : public RequestWindowTest {
  protected:
    void SetUp() override
    {
        RequestWindowTest::SetUp();
        copyIdentToTheServer();
        const tables::Database shared = sharedTables(tables::test::onBackend(), {});
        if (shared.exists(QStringLiteral("Requests")))
            shared.remove(QStringLiteral("Requests"));
        writeHomeFile(QStringLiteral("Tarvenix.ini"),
                      "[view]\nMode=Workstation\nZapr=1,2,3,4,5,6,7,8,9,10,11,12\n" + serverSettings());
        QFile ini(dispatch.filePath(QStringLiteral("Tarvenix.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(serverSettings().replace("\n", "\r\n"));
    }
    void TearDown() override
    {
        fennoch.kill();
        fennoch.waitForFinished();
        RequestWindowTest::TearDown();
    }
    // The ident rows the adapter's decoder stored, in the base schema of the server.
    void copyIdentToTheServer() const
    {
        tables::Table files = base().open(QStringLiteral("ident"));
        const tables::Database server(inHome(QStringLiteral("base")), tables::test::onBackend());
        server.create(QStringLiteral("ident"), files.fields());
        tables::Table rows = server.open(QStringLiteral("ident"));
        for (bool more = files.first(); more; more = files.next()) {
            rows.append();
            for (int field = 0; field < files.fieldCount(); ++field)
                rows.field(field).setVariant(files.field(field).asVariant());
            rows.post();
        }
    }
    // The stand-in on the dispatch computer: its own home and settings, no folder named.
    void startDispatchStandIn()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUELMAR_HOME"), dispatch.path());
        environment.insert(QStringLiteral("QUELMAR_CONFIG_DIR"), dispatch.path());
        fennoch.setProcessEnvironment(environment);
        fennoch.setWorkingDirectory(dispatch.path());
        fennoch.start(QStringLiteral(FENNOCH),
                      {QStringLiteral("--manual"), QStringLiteral("--record"), dispatch.filePath(QStringLiteral("fennoch.log"))});
        ASSERT_TRUE(fennoch.waitForStarted());
    }
    QString command(const char *line) { return qm::test::askChild(fennoch, line); }

    QTemporaryDir dispatch;
    QProcess fennoch;
};

TEST_F(ViewerWorkstationRequest, TheDispatchComputersStandInTakesTheRequestAndTheWorkstationShowsItsStates)
{
    const auto window = workstation();
    ASSERT_TRUE(window->databases().varpel.onServer());
    startDispatchStandIn();

    actionOf(window.get(), requestItemName(6).toLatin1().constData())->trigger();
    EXPECT_EQ(status(*window), QStringLiteral("Постановка в очередь запроса суточных..."));
    ASSERT_EQ(command("queue"), QStringLiteral("ok queue 1"));
    window->TimeReqTimer();
    EXPECT_EQ(status(*window), QStringLiteral("Запрос суточных выч.5 тр.1 поставлен в очередь"));
    ASSERT_EQ(command("done"), QStringLiteral("ok done 1"));
    window->TimeReqTimer();
    EXPECT_EQ(status(*window), QStringLiteral("Данные запроса суточных выч.5 тр.1 считаны"));

    QFile record(dispatch.filePath(QStringLiteral("fennoch.log")));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(record.readAll()),
              QStringLiteral("request %1 slot 79 queued: 0033 -> 1033\n"
                             "request %1 slot 79 done: 1033 -> 3033\n")
                  .arg(LocalComputerName()));
    EXPECT_FALSE(QFile::exists(requestFile())) << "no request file beside the server's rows";
}

// A workstation whose login the table server refuses hears so, once, with what to
// set right: not that it has no idents to show.
TEST_F(ViewerWorkstationRequest, ALoginTheServerRefusesIsToldAsTheTablePasswordOnce)
{
    const QByteArray password = tables::test::onBackend().passwords.value(0).toUtf8();
    writeHomeFile(QStringLiteral("Tarvenix.ini"),
                  "[view]\nMode=Workstation\n" +
                      serverSettings().replace("TablePassword=" + password, "TablePassword=wrong" + password));
    auto window = makeWindow();
    window->show();
    EXPECT_TRUE(pumpUntil([&] { return !boxes.empty(); }, 10s));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Ошибка базы данных: Пароль таблиц не подходит к ")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(
        QStringLiteral(". Укажите верный пароль таблиц в Tarvenix.ini, раздел [Files], ключ TablePassword.")));
    EXPECT_TRUE(window->environmentDialog()->isVisible());
    window->close();
}

} // namespace
} // namespace qm::viewer::test
