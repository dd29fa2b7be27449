#include "adapter/tests/support.h"

#include "adapter/tests/backend.h"
#ifdef QM_TABLES_ON_SERVER
#include "platform/tables/server.h"
#include "platform/tables/tests/testserver.h"
#endif

#include <QFileInfo>

namespace qm::adapter::test {

#ifdef QM_TABLES_ON_SERVER
namespace {

// The test server as this test logs in. The table layer keeps its sessions per
// connection: a connection of each test's own (a fallback name, which the
// layer's own application name overrides) keeps any test from taking over a
// session of the test before it, with statements prepared on tables that are gone.
QString testConnection()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        test ? QStringLiteral("%1.%2").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))
             : QString();
    return tables::test::TestServer::shared().connection() +
           QStringLiteral(" fallback_application_name='%1'").arg(name);
}

} // namespace
#endif

QString tablePassword()
{
#ifdef QM_TABLES_ON_SERVER
    return tables::test::TestServer::shared().password();
#else
    return QStringLiteral("_kQ_");
#endif
}

tables::Options backendOptions(std::chrono::milliseconds busyTimeout)
{
    tables::Options options;
    options.passwords = {tablePassword()};
    options.busyTimeout = busyTimeout;
#ifdef QM_TABLES_ON_SERVER
    options.server = testConnection();
#endif
    return options;
}

QStringList tablesIn(const tables::Database &database)
{
#ifdef QM_TABLES_ON_SERVER
    // Each table is the view of its fields beside the relation of its rows.
    const QString names = tables::test::TestServer::shared().admin(
        QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                       " WHERE n.nspname = '%1' AND c.relkind = 'v' ORDER BY 1")
            .arg(tables::detail::schemaOfFolder(database.folder())));
    return names.split(u'\n', Qt::SkipEmptyParts);
#else
    QStringList names = QDir(database.folder()).entryList({QStringLiteral("*.DB")}, QDir::Files, QDir::Name);
    for (QString &name : names)
        name.chop(3);
    return names;
#endif
}

QByteArray backendSettings()
{
#ifdef QM_TABLES_ON_SERVER
    return "TableServer=" + testConnection().toUtf8() + "\nTablePassword=" + tablePassword().toUtf8() + "\n";
#else
    return {};
#endif
}

void clearBackend()
{
#ifdef QM_TABLES_ON_SERVER
    tables::test::TestServer::shared().clearDatabase();
#endif
}

void AdapterTest::SetUp()
{
    ASSERT_TRUE(home_.isValid() && runtime_.isValid());
    qputenv("QUELMAR_HOME", QFile::encodeName(home_.path()));
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    qunsetenv("QUELMAR_CONFIG_DIR");
    clearBackend();
}

void AdapterTest::TearDown()
{
    qunsetenv("QUELMAR_HOME");
    qunsetenv("QUELMAR_RUNTIME_DIR");
    qunsetenv("QUELMAR_CONFIG_DIR");
}

void AdapterTest::writeHomeFile(const QString &relative, const QByteArray &text) const
{
    const QString path = inHome(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(text).replace("\n", "\r\n"));
}

} // namespace qm::adapter::test
