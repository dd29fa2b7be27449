/*
 * Lets tests act as the site's roles by three routes: the roles script, the table layer and plain
 * libpq. runScript() writes the password files and then runs the script, while setUp() only builds
 * its arguments. as(), sessionAs() and sqlAs() log in as roles that must already exist on the
 * server. The role passwords come from passwordOf() on each route, so what the script is given and
 * what a later login sends agree.
 */
#include "platform/tables/tests/site.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#include <libpq-fe.h>

#ifndef QM_ROLES_SCRIPT
#error "QM_ROLES_SCRIPT names scripts/tableserver-roles"
#endif

namespace qm::tables::test {

namespace {

// A short write fails like a failed open. The permissions count towards success because on Unix
// libpq ignores a password file that group or others can read.
bool writeSecret(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

int Site::runScript(const QStringList &arguments, QString *errors) const
{
    // The administrator's password reaches psql through its password file.
    const QString pgpass = QDir(home_).filePath(QStringLiteral("pgpass"));
    const QString passwords = QDir(home_).filePath(QStringLiteral("roles.pw"));
    // For "kalmet" the line reads kalmet:kalmet-Пароль:1, so the password itself holds a colon and
    // letters outside ASCII.
    QByteArray lines;
    for (const QString &role : roles_)
        lines += QStringLiteral("%1:%2\n").arg(role, passwordOf(role)).toUtf8();
    if (!writeSecret(pgpass, QStringLiteral("*:*:*:*:%1\n").arg(server_.password()).toUtf8()) ||
        !writeSecret(passwords, lines))
        return -1;

    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"), pgpass);
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(QM_ROLES_SCRIPT), arguments + QStringList{QStringLiteral("--passwords"), passwords,
                                                                          QStringLiteral("--"), server_.connection()});
    // This is false too when the script could not be started, and `errors` then stays untouched.
    if (!script.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(script.readAllStandardError());
    return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
}

bool Site::setUp(const QStringList &seats, const QString &dispatch) const
{
    QStringList arguments{QStringLiteral("--dispatch"), dispatch, QStringLiteral("--work"),
                          QStringLiteral("dispatchwork")};
    for (const QString &seat : seats)
        arguments << QStringLiteral("--workstation") << seat;
    return runScript(arguments) == 0;
}

Options Site::options(const QString &role) const
{
    Options options;
    options.server = server_.connection(role);
    options.passwords = {passwordOf(role)};
    return options;
}

Database Site::as(const QString &role, const QString &folder) const
{
    return Database(QDir(home_).filePath(folder), options(role));
}

std::shared_ptr<pg_conn> Site::sessionAs(const QString &role, QString *refusal) const
{
    const QByteArray connection = server_.connection(role).toUtf8();
    const QByteArray secret = passwordOf(role).toUtf8();
    // As the last argument is 1, libpq expands the connection string passed as dbname; the
    // password follows it and so overrides one in the string.
    const char *keywords[] = {"dbname", "password", nullptr};
    const char *values[] = {connection.constData(), secret.constData(), nullptr};
    std::shared_ptr<pg_conn> session(PQconnectdbParams(keywords, values, 1), PQfinish);
    if (PQstatus(session.get()) == CONNECTION_OK)
        return session;
    // The message belongs to the connection, which PQfinish frees on return, so it is copied
    // first.
    if (refusal)
        *refusal = QString::fromUtf8(PQerrorMessage(session.get()));
    return nullptr;
}

QString Site::sqlAs(const QString &role, const QString &sql, QString *rows) const
{
    QString refusal;
    const std::shared_ptr<pg_conn> session = sessionAs(role, &refusal);
    if (!session)
        return refusal;
    // Several statements in one PQexec give a single result: the last one's, or that of the first
    // to fail.
    PGresult *result = PQexec(session.get(), sql.toUtf8().constData());
    auto clear = qScopeGuard([result] { PQclear(result); });
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        return QString::fromUtf8(PQresultErrorMessage(result));
    if (rows)
        *rows = rowsOf(result);
    return QString();
}

} // namespace qm::tables::test
