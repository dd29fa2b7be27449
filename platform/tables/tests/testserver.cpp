#include "platform/tables/tests/testserver.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QM_TEST_SERVER_TEMPLATE
#error "QM_TEST_SERVER_TEMPLATE names the folder of the template cluster"
#endif

namespace qm::tables::test {

namespace {

constexpr char kSuperuser[] = "quelmar";

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

// The server's programs: the newest version installed.
QString serverProgram(const char *name)
{
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString program = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, QLatin1String(name));
        if (QFile::exists(program))
            return program;
    }
    fail(QStringLiteral("no PostgreSQL server program %1 (scripts/deps installs postgresql)").arg(QLatin1String(name)));
}

// Whom the server runs as: the tests' own user, or "postgres" for root.
struct Account {
    bool switchUser = false;
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
};

Account serverAccount()
{
    Account account;
    if (::geteuid() != 0)
        return account;
    const passwd *entry = ::getpwnam("postgres");
    if (!entry)
        fail(QStringLiteral("running as root, the server needs the system user postgres"));
    account.switchUser = true;
    account.uid = entry->pw_uid;
    account.gid = entry->pw_gid;
    return account;
}

void handOver(const QString &path, const Account &account, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    if (::chown(name.constData(), account.uid, account.gid) != 0 || ::chmod(name.constData(), mode) != 0)
        fail(QStringLiteral("%1: cannot hand over to the server's user").arg(path));
}

// Starts a program as the account, its output into `logFile`; with `dieWithParent`
// the program is ended (SIGQUIT, the server's immediate stop) when this process ends.
pid_t spawn(const QStringList &arguments, const Account &account, const QString &logFile, bool dieWithParent)
{
    std::vector<QByteArray> words;
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray log = QFile::encodeName(logFile);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        fail(QStringLiteral("cannot start %1").arg(arguments.first()));
    if (pid > 0)
        return pid;
    // The child: only async-signal-safe calls from here on.
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    // The log is opened before the change of user: its folder may be root's.
    const int out = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    if (account.switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0))
        ::_exit(126);
    // After the change of user, which clears the signal.
    if (dieWithParent && (::prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || ::getppid() != parent))
        ::_exit(125);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void run(const QStringList &arguments, const Account &account, const QString &logFile)
{
    const int code = waitFor(spawn(arguments, account, logFile, false));
    if (code != 0)
        fail(QStringLiteral("%1 ended with %2; see %3").arg(arguments.join(u' ')).arg(code).arg(logFile));
}

QString templateFolder()
{
    return QStringLiteral(QM_TEST_SERVER_TEMPLATE);
}

QString passwordFile()
{
    return templateFolder() + QStringLiteral(".password");
}

// Makes the template cluster once per build; test processes that start together
// wait for the first.
void makeTemplate(const Account &account)
{
    const QString folder = templateFolder();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray lockName = QFile::encodeName(folder + QStringLiteral(".lock"));
    const int lock = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        fail(QStringLiteral("%1: cannot lock").arg(QString::fromLocal8Bit(lockName)));
    auto unlock = qScopeGuard([lock] { ::close(lock); });
    if (QFile::exists(folder + QStringLiteral("/PG_VERSION")) && QFile::exists(passwordFile()))
        return;
    const QString building = folder + QStringLiteral(".new");
    QDir(building).removeRecursively();
    QDir(folder).removeRecursively();
    QDir().mkpath(building);
    handOver(building, account, 0700);
    // The superuser's password reaches initdb through a file only it reads.
    const QByteArray password = QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
                                QByteArray::number(QRandomGenerator::system()->generate64(), 36);
    const QString given = building + QStringLiteral(".pw");
    {
        QFile file(given);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(password) != password.size())
            fail(QStringLiteral("%1: cannot write").arg(given));
    }
    handOver(given, account, 0600);
    auto forget = qScopeGuard([&] { QFile::remove(given); });
    run({serverProgram("initdb"), QStringLiteral("-D"), building, QStringLiteral("-U"), QLatin1String(kSuperuser),
         QStringLiteral("--pwfile=") + given, QStringLiteral("--auth=scram-sha-256"), QStringLiteral("-E"),
         QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")},
        account, building + QStringLiteral(".log"));
    QFile kept(passwordFile());
    if (!kept.open(QIODevice::WriteOnly | QIODevice::Truncate) || kept.write(password) != password.size())
        fail(QStringLiteral("%1: cannot write").arg(passwordFile()));
    kept.close();
    QFile::setPermissions(passwordFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(folder).constData()) != 0)
        fail(QStringLiteral("%1: cannot rename").arg(building));
}

int freePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (probe < 0 || ::bind(probe, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        fail(QStringLiteral("no free port on the loopback"));
    ::close(probe);
    return ntohs(address.sin_port);
}

} // namespace

TestServer &TestServer::shared()
{
    static TestServer server;
    return server;
}

TestServer::TestServer()
{
    start();
}

TestServer::~TestServer()
{
    stop();
    QDir(folder_).removeRecursively();
}

QString TestServer::connection() const
{
    return connection(QLatin1String(kSuperuser));
}

QString TestServer::connection(const QString &role) const
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=%2 connect_timeout=10").arg(port_).arg(role);
}

QString TestServer::log() const
{
    QFile file(folder_ + QStringLiteral("/server.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList TestServer::processTexts(const QList<pid_t> &others) const
{
    const QList<pid_t> parents = QList<pid_t>{pid_} + others;
    QStringList texts;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(status.readAll());
        const bool wanted = std::any_of(parents.begin(), parents.end(), [&](pid_t parent) {
            return pid.toInt() == parent || text.contains(QStringLiteral("PPid:\t%1\n").arg(parent));
        });
        if (!wanted)
            continue;
        for (const char *part : {"cmdline", "environ"}) {
            QFile file(QStringLiteral("/proc/%1/%2").arg(pid, QLatin1String(part)));
            if (file.open(QIODevice::ReadOnly))
                texts.append(QString::fromUtf8(file.readAll()));
        }
    }
    return texts;
}

void TestServer::start()
{
    const Account account = serverAccount();
    makeTemplate(account);
    QFile kept(passwordFile());
    if (!kept.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: cannot read").arg(passwordFile()));
    password_ = QString::fromLatin1(kept.readAll());

    QByteArray folder = "/tmp/quelmar-tables-server-XXXXXX";
    if (!::mkdtemp(folder.data()))
        fail(QStringLiteral("cannot make a temporary folder"));
    folder_ = QFile::decodeName(folder);
    handOver(folder_, account, 0700);
    const QString data = folder_ + QStringLiteral("/data");
    run({QStringLiteral("/bin/cp"), QStringLiteral("-a"), templateFolder(), data}, account,
        folder_ + QStringLiteral("/copy.log"));

    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        pid_ = spawn({serverProgram("postgres"), QStringLiteral("-D"), data, QStringLiteral("-p"), QString::number(port_),
                      QStringLiteral("-k"), folder_, QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                      // A test cluster: speed over durability.
                      QStringLiteral("-c"), QStringLiteral("fsync=off"), QStringLiteral("-c"),
                      QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                      QStringLiteral("full_page_writes=off"), QStringLiteral("-c"), QStringLiteral("shared_buffers=16MB"),
                      QStringLiteral("-c"), QStringLiteral("max_connections=60")},
                     account, folder_ + QStringLiteral("/server.log"), true);
        const QByteArray ping = connection().toUtf8();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            if (PQping(ping.constData()) == PQPING_OK)
                return;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break; // the port was taken meanwhile: another one
            }
            QThread::msleep(50);
        }
        stop();
    }
    fail(QStringLiteral("the test server did not start; see %1/server.log").arg(folder_));
}

void TestServer::stop()
{
    if (pid_ > 0) {
        // A fast stop: sessions end, nothing waits for them.
        ::kill(pid_, SIGINT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGQUIT);
                ::waitpid(pid_, &status, 0);
                break;
            }
            QThread::msleep(20);
        }
        pid_ = -1;
    }
}

QString TestServer::admin(const QString &sql) const
{
    const QByteArray connection = this->connection().toUtf8();
    const QByteArray secret = password_.toUtf8();
    const char *keywords[] = {"dbname", "password", nullptr};
    const char *values[] = {connection.constData(), secret.constData(), nullptr};
    PGconn *session = PQconnectdbParams(keywords, values, 1);
    auto close = qScopeGuard([session] { PQfinish(session); });
    if (PQstatus(session) != CONNECTION_OK)
        fail(QStringLiteral("test server: %1").arg(QString::fromUtf8(PQerrorMessage(session))));
    PGresult *result = PQexec(session, sql.toUtf8().constData());
    auto clear = qScopeGuard([result] { PQclear(result); });
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK)
        fail(QStringLiteral("test server: %1: %2").arg(sql, QString::fromUtf8(PQresultErrorMessage(result))));
    constexpr Oid kFloat8 = 701;
    QStringList rows;
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList fields;
        for (int column = 0; column < PQnfields(result); ++column) {
            QString text = QString::fromUtf8(PQgetvalue(result, row, column));
            if (PQftype(result, column) == kFloat8 && !PQgetisnull(result, row, column) &&
                !text.contains(QRegularExpression(QStringLiteral("[.eaI]"))))
                text += QStringLiteral(".0");
            fields.append(text);
        }
        rows.append(fields.join(u'|'));
    }
    return rows.join(u'\n');
}

} // namespace qm::tables::test
