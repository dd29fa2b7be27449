/*
 * Runs PostgreSQL servers for the table tests. A template cluster is made once by initdb, then
 * copied into a new folder under /tmp and started on a loopback port. A test process either owns
 * such a server, or joins one when QUELMAR_TEST_SERVER names the folder of a shared cluster, and
 * then works in a database of its own. A shared cluster must be started first: a separate keeper
 * process owns its server, holds a lock while it lives and publishes folder, port and process
 * numbers in a file. Failures are thrown as std::runtime_error.
 */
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
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
    // The names are sorted upwards, so going backwards tries 16 before 15; a version folder that
    // lacks the program is passed over.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString program = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*it, QLatin1String(name));
        if (QFile::exists(program))
            return program;
    }
    fail(QStringLiteral("no PostgreSQL server program %1 (scripts/deps installs postgresql)").arg(QLatin1String(name)));
}

// Whom the server runs as: the tests' own user, or "postgres" for root.
struct Account {
    // While false, spawn() leaves the user and groups alone; changing them takes root's rights.
    bool switchUser = false;
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
};

Account serverAccount()
{
    Account account;
    // PostgreSQL's initdb and postgres refuse to run as root, so only root needs another account.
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

// Without root the account is the caller's own, and the chown changes nothing. As root it lets the
// server's user into files that root has made.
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
    // All allocation happens before the fork, as the child may not allocate. argv points into the
    // bytes of `words`, so `words` must stay unchanged until execv.
    std::vector<QByteArray> words;
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray log = QFile::encodeName(logFile);
    // Taken before the fork for the child to compare: if the parent ended before prctl took
    // effect, no signal would ever come, and getppid() then differs.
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
    // Without a log the program still starts and writes to the output it inherited.
    if (out >= 0) {
        ::dup2(out, 1);
        ::dup2(out, 2);
    }
    // The order matters: after setuid the process no longer has the right to change its groups.
    // The exit codes 125, 126 and 127 tell which step of the child failed.
    if (account.switchUser && (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0))
        ::_exit(126);
    // After the change of user, which clears the signal.
    if (dieWithParent && (::prctl(PR_SET_PDEATHSIG, SIGQUIT) != 0 || ::getppid() != parent))
        ::_exit(125);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Gives the exit code, or 128 plus the signal's number as a shell does: a program ended by SIGKILL
// (9) gives 137. A wait interrupted by a signal is repeated.
int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits for the program to end. The child's own codes from spawn(), such as 127 for a program that
// could not be executed, count as failures too.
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
    // Beside the template folder, not in it, so that the copies made of the cluster do not carry
    // the password.
    return templateFolder() + QStringLiteral(".password");
}

// Makes the template cluster once per build; test processes that start together
// wait for the first.
void makeTemplate(const Account &account)
{
    const QString folder = templateFolder();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray lockName = QFile::encodeName(folder + QStringLiteral(".lock"));
    // O_CLOEXEC keeps the descriptor out of initdb; an flock lasts until the last copy of its
    // descriptor is closed.
    const int lock = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        fail(QStringLiteral("%1: cannot lock").arg(QString::fromLocal8Bit(lockName)));
    // Closing releases the lock, also when fail() throws on the way.
    auto unlock = qScopeGuard([lock] { ::close(lock); });
    // Checked under the lock: a process that waited finds the finished template here and returns.
    if (QFile::exists(folder + QStringLiteral("/PG_VERSION")) && QFile::exists(passwordFile()))
        return;
    // Built under another name and renamed at the end, so an initdb that was cut short never
    // passes for a finished template. Remains of an earlier try are cleared first, as initdb wants
    // an empty folder.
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
        // The block closes the file, and so flushes it, before initdb reads it.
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
    // The copy for the tests, read by readPassword(). It is written before the rename, so a
    // template under its final name already has its password.
    QFile kept(passwordFile());
    if (!kept.open(QIODevice::WriteOnly | QIODevice::Truncate) || kept.write(password) != password.size())
        fail(QStringLiteral("%1: cannot write").arg(passwordFile()));
    kept.close();
    QFile::setPermissions(passwordFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Both names lie in the same folder, so the rename happens in one step.
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(folder).constData()) != 0)
        fail(QStringLiteral("%1: cannot rename").arg(building));
}

// Binds to port 0, for which the system picks a free port, and reads the choice back. The port is
// free again on return and another process may take it first; startCluster() tries again for that
// case.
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

QString readPassword()
{
    QFile kept(passwordFile());
    if (!kept.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: cannot read").arg(passwordFile()));
    return QString::fromLatin1(kept.readAll());
}

// Holds no password; whoever connects passes that separately.
QString connectionString(int port, const QString &database, const QString &role)
{
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=%2 user=%3 connect_timeout=10").arg(port).arg(database, role);
}

// Runs statements as the superuser; the result, which the caller clears.
PGresult *execute(const QString &connection, const QString &password, const QString &sql)
{
    const QByteArray target = connection.toUtf8();
    const QByteArray secret = password.toUtf8();
    const char *keywords[] = {"dbname", "password", nullptr};
    const char *values[] = {target.constData(), secret.constData(), nullptr};
    // The last argument, 1, lets the "dbname" value be a whole connection string, which libpq
    // takes apart; the password comes as a parameter of its own.
    PGconn *session = PQconnectdbParams(keywords, values, 1);
    // A result does not depend on its session, so the caller can still read it after this guard
    // has closed the connection.
    auto close = qScopeGuard([session] { PQfinish(session); });
    if (PQstatus(session) != CONNECTION_OK)
        fail(QStringLiteral("test server: %1").arg(QString::fromUtf8(PQerrorMessage(session))));
    // The notices ("does not exist, skipping") are no part of a test's output.
    PQsetNoticeProcessor(session, [](void *, const char *) {}, nullptr);
    PGresult *result = PQexec(session, sql.toUtf8().constData());
    if (PQresultStatus(result) != PGRES_COMMAND_OK && PQresultStatus(result) != PGRES_TUPLES_OK) {
        // Copied before PQclear, which frees the text it comes from.
        const QString message = QString::fromUtf8(PQresultErrorMessage(result));
        PQclear(result);
        fail(QStringLiteral("test server: %1: %2").arg(sql, message));
    }
    return result;
}

void executeOnly(const QString &connection, const QString &password, const QString &sql)
{
    PQclear(execute(connection, password, sql));
}

// A fast stop: sessions end, nothing waits for them.
void stopServer(pid_t pid)
{
    ::kill(pid, SIGINT);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    // 0 means that the server still runs; its number (now reaped) or -1 (no such child) ends the
    // loop. After 30 seconds SIGQUIT stops it without a proper shutdown.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGQUIT);
            ::waitpid(pid, &status, 0);
            return;
        }
        QThread::msleep(20);
    }
}

struct Cluster {
    QString folder; // data, log and socket, under /tmp: a socket's path is short
    int port = 0;
    pid_t pid = -1;
};

// Copies the template into a new folder and starts a server there on a free port of
// the loopback, a child of this process that ends with it.
Cluster startCluster(const Account &account, int connections)
{
    makeTemplate(account);
    // mkdtemp writes the final name over the XXXXXX, so the folder's name is read from `made`
    // afterwards.
    QByteArray made = "/tmp/quelmar-tables-server-XXXXXX";
    if (!::mkdtemp(made.data()))
        fail(QStringLiteral("cannot make a temporary folder"));
    Cluster cluster;
    cluster.folder = QFile::decodeName(made);
    handOver(cluster.folder, account, 0700);
    const QString data = cluster.folder + QStringLiteral("/data");
    // Copied as the server's account: the template is open to that user alone, and the server
    // insists on owning its data folder.
    run({QStringLiteral("/bin/cp"), QStringLiteral("-a"), templateFolder(), data}, account,
        cluster.folder + QStringLiteral("/copy.log"));

    // Each attempt takes a new port and waits up to 60 seconds for the server to answer; the data
    // folder is copied only once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        cluster.port = freePort();
        // The -k option puts the socket into the cluster's folder, and -h keeps the server on the
        // loopback.
        cluster.pid = spawn({serverProgram("postgres"), QStringLiteral("-D"), data, QStringLiteral("-p"),
                             QString::number(cluster.port), QStringLiteral("-k"), cluster.folder, QStringLiteral("-h"),
                             QStringLiteral("127.0.0.1"),
                             // A test cluster: speed over durability.
                             QStringLiteral("-c"), QStringLiteral("fsync=off"), QStringLiteral("-c"),
                             QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                             QStringLiteral("full_page_writes=off"), QStringLiteral("-c"),
                             QStringLiteral("shared_buffers=16MB"), QStringLiteral("-c"),
                             QStringLiteral("max_connections=%1").arg(connections)},
                            account, cluster.folder + QStringLiteral("/server.log"), true);
        const QByteArray ping = connectionString(cluster.port, QStringLiteral("postgres"), QLatin1String(kSuperuser)).toUtf8();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            // PQping needs no password: it only asks whether the server accepts connections yet.
            if (PQping(ping.constData()) == PQPING_OK)
                return cluster;
            int status = 0;
            if (::waitpid(cluster.pid, &status, WNOHANG) == cluster.pid)
                break; // the port was taken meanwhile: another one
            QThread::msleep(50);
        }
        // Reached when the server has ended or did not answer in time; the latter must be gone
        // before another starts on the same data.
        stopServer(cluster.pid);
    }
    fail(QStringLiteral("the test server did not start; see %1/server.log").arg(cluster.folder));
}

// What a shared cluster's folder holds: the keeper's lock, held while the cluster
// runs, and where the cluster is.
QString keeperLock(const QString &shared)
{
    return shared + QStringLiteral("/keeper.lock");
}

QString clusterFile(const QString &shared)
{
    return shared + QStringLiteral("/cluster");
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        fail(QStringLiteral("%1: cannot write").arg(path));
}

// The keeper of a shared cluster: a session of its own with no part in CTest's
// output (CTest waits for that to close), the server its child. It stops the server
// when told (SIGTERM), when the process it watches ends, or it ends with the server.
[[noreturn]] void keep(const QString &shared, pid_t watched, int ready)
{
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    // Replaces the three streams inherited from the caller. From here on, errors can only be told
    // through `ready`.
    for (int stream = 0; stream < 3; ++stream)
        ::dup2(null, stream);
    Cluster cluster;
    int lock = -1;
    int notices = -1;
    // Through the system call: glibc 2.36 declares pidfd_open without C linkage.
    const int caller = int(::syscall(SYS_pidfd_open, watched, 0));
    try {
        lock = ::open(QFile::encodeName(keeperLock(shared)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB makes a second keeper of the same folder fail at once instead of waiting.
        // Nothing here closes the lock: it goes when the process ends, after the cleanup, and
        // O_CLOEXEC keeps the server from holding it longer.
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0)
            fail(QStringLiteral("%1: cannot lock").arg(keeperLock(shared)));
        cluster = startCluster(serverAccount(), 200);
        // Only now: the server must not start with these signals blocked.
        sigset_t wanted;
        sigemptyset(&wanted);
        for (int number : {SIGTERM, SIGINT, SIGHUP, SIGCHLD})
            sigaddset(&wanted, number);
        // Blocked, the signals no longer act by themselves but wait to be read from `notices`,
        // where the loop below can poll them together with the watched process.
        sigprocmask(SIG_BLOCK, &wanted, nullptr);
        notices = ::signalfd(-1, &wanted, SFD_CLOEXEC);
        // Four lines: folder, port, the server's process and the keeper's. TestServer reads the
        // first three and stopSharedCluster() the fourth. Written only once the server answers.
        writeFile(clusterFile(shared), QStringLiteral("%1\n%2\n%3\n%4\n")
                                           .arg(cluster.folder)
                                           .arg(cluster.port)
                                           .arg(cluster.pid)
                                           .arg(::getpid())
                                           .toUtf8());
    } catch (const std::exception &error) {
        // The text travels through the pipe to startSharedCluster(), which throws it there. _exit
        // leaves out the exit handlers and static destructors copied from the caller by the fork.
        const std::string message = error.what();
        [[maybe_unused]] const ssize_t written = ::write(ready, message.data(), message.size());
        ::_exit(1);
    }
    // startSharedCluster() compares with exactly this text; anything else it takes for an error
    // message.
    [[maybe_unused]] const ssize_t written = ::write(ready, "ok", 2);
    ::close(ready);

    bool serverEnded = false;
    while (!serverEnded) {
        pollfd events[] = {{notices, POLLIN, 0}, {caller, POLLIN, 0}};
        // With a process descriptor in `caller`, poll waits without limit for either event.
        // Without one it watches the signals only and wakes every 200 ms, so that the next test
        // can ask by kill(watched, 0) whether the process is still there.
        if (::poll(events, caller >= 0 ? 2 : 1, caller >= 0 ? -1 : 200) < 0 && errno != EINTR)
            break;
        if (events[1].revents != 0 || (caller < 0 && ::kill(watched, 0) != 0 && errno == ESRCH))
            break;
        if (events[0].revents == 0)
            continue;
        signalfd_siginfo signal{};
        // A signal other than SIGCHLD is an order to stop.
        if (::read(notices, &signal, sizeof signal) != sizeof signal || signal.ssi_signo != SIGCHLD)
            break;
        int status = 0;
        // SIGCHLD also comes when a child is merely suspended, so waitpid decides whether the
        // server has ended.
        serverEnded = ::waitpid(cluster.pid, &status, WNOHANG) == cluster.pid;
    }
    // A server that ended by itself was reaped above, and its number may no longer be used.
    if (!serverEnded)
        stopServer(cluster.pid);
    // Done before the process ends and frees the lock, so whoever waits in stopSharedCluster()
    // finds the cluster already removed.
    QDir(cluster.folder).removeRecursively();
    QFile::remove(clusterFile(shared));
    ::_exit(0);
}

} // namespace

// Ends a keeper left in the folder first, since its lock would make the new one fail. Returns once
// the new server answers, or throws with the keeper's message.
void startSharedCluster(const QString &folder)
{
    stopSharedCluster(folder);
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("%1: cannot make").arg(folder));
    int ready[2];
    // With O_CLOEXEC the server does not inherit the write end; otherwise the read below would not
    // end while the server runs.
    if (::pipe2(ready, O_CLOEXEC) != 0)
        fail(QStringLiteral("cannot make a pipe"));
    // The process watched is the parent of this one, so the cluster stays up after the caller
    // itself has ended.
    const pid_t watched = ::getppid();
    const pid_t keeper = ::fork();
    if (keeper < 0)
        fail(QStringLiteral("cannot start the keeper of %1").arg(folder));
    if (keeper == 0) {
        ::close(ready[0]);
        keep(folder, watched, ready[1]);
    }
    ::close(ready[1]);
    QByteArray answer;
    char buffer[512];
    // This process has closed its own write end, so read gives 0 as soon as the keeper closes the
    // pipe or ends. A keeper that died without a word leaves an empty answer, which is an error
    // too.
    for (ssize_t got; (got = ::read(ready[0], buffer, sizeof buffer)) != 0;) {
        if (got > 0)
            answer.append(buffer, got);
        else if (errno != EINTR)
            break;
    }
    ::close(ready[0]);
    if (answer != "ok")
        fail(QStringLiteral("%1: %2").arg(folder, QString::fromUtf8(answer)));
}

void stopSharedCluster(const QString &folder)
{
    // The keeper holds the lock while it lives: a free lock means that no keeper is
    // left, whatever process now has its old number.
    const int lock = ::open(QFile::encodeName(keeperLock(folder)).constData(), O_RDWR | O_CLOEXEC);
    // Without a lock file no keeper has run here, and only the folder is left to remove.
    if (lock >= 0) {
        auto close = qScopeGuard([lock] { ::close(lock); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline)
                fail(QStringLiteral("%1: the keeper of the cluster does not end").arg(folder));
            // Read again in each round: a keeper that is still starting has not written its number
            // yet, and gets its SIGTERM in a later round.
            QFile file(clusterFile(folder));
            const QList<QByteArray> lines = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
            // The keeper's number is the fourth line. A missing or half-written file is skipped,
            // and so is 0, for which kill would signal this process's whole group.
            if (lines.size() > 3 && lines[3].toInt() > 0)
                ::kill(lines[3].toInt(), SIGTERM);
            QThread::msleep(50);
        }
    }
    QDir(folder).removeRecursively();
}

TestServer &TestServer::shared()
{
    // Made on the first call and destroyed at the normal end of the process, which stops the
    // server or drops the database. If the constructor throws, the next call tries again.
    static TestServer server;
    return server;
}

TestServer::TestServer()
{
    const QString joined = qEnvironmentVariable("QUELMAR_TEST_SERVER");
    if (joined.isEmpty()) {
        const Cluster cluster = startCluster(serverAccount(), 60);
        folder_ = cluster.folder;
        port_ = cluster.port;
        pid_ = cluster.pid;
        password_ = readPassword();
        return;
    }
    QFile file(clusterFile(joined));
    const QList<QByteArray> lines = file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
    // A file that cannot be opened gives an empty list and ends here as well.
    if (lines.size() < 3)
        fail(QStringLiteral("%1: no cluster runs there (testserver start)").arg(joined));
    // Tells the destructor to drop this process's database only and to leave the server to its
    // keeper.
    shared_ = true;
    folder_ = QFile::decodeName(lines[0]);
    port_ = lines[1].toInt();
    pid_ = lines[2].toInt();
    password_ = readPassword();
    // A database left by a process that ended before it dropped it, and had this
    // one's number, goes first.
    database_ = QStringLiteral("test_%1").arg(::getpid());
    // A database cannot be created or dropped from a session inside it, so both go through
    // "postgres". They are two calls because neither may run in a transaction, which statements
    // sent together would form.
    const QString maintenance = connectionString(port_, QStringLiteral("postgres"), QLatin1String(kSuperuser));
    executeOnly(maintenance, password_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
    executeOnly(maintenance, password_, QStringLiteral("CREATE DATABASE %1").arg(database_));
}

// A server of its own is stopped before its folder goes. In a shared cluster, FORCE ends sessions
// still open in the database, which would otherwise block the drop; an exception must not leave a
// destructor.
TestServer::~TestServer()
{
    if (!shared_) {
        if (pid_ > 0)
            stopServer(pid_);
        QDir(folder_).removeRecursively();
        return;
    }
    try {
        executeOnly(connectionString(port_, QStringLiteral("postgres"), QLatin1String(kSuperuser)), password_,
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database_));
    } catch (const std::exception &) {
        // The cluster went first: nothing is left to drop.
    }
}

QString TestServer::connection() const
{
    return connection(QLatin1String(kSuperuser));
}

QString TestServer::connection(const QString &role) const
{
    return connectionString(port_, database_, role);
}

// Also works for a joined cluster, where folder_ is the one its keeper made. A log that cannot be
// read gives an empty text.
QString TestServer::log() const
{
    QFile file(folder_ + QStringLiteral("/server.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Gives the command lines and environments of the server, the processes in `others` and the direct
// children of each; grandchildren are not followed.
QStringList TestServer::processTexts(const QList<pid_t> &others) const
{
    const QList<pid_t> parents = QList<pid_t>{pid_} + others;
    QStringList texts;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        // A process may end between the listing and this line; it is passed over.
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(status.readAll());
        const bool wanted = std::any_of(parents.begin(), parents.end(), [&](pid_t parent) {
            // The line break belongs to the pattern: without it, parent 12 would also match a
            // process whose parent is 123.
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

QString TestServer::admin(const QString &sql) const
{
    PGresult *result = execute(connection(), password_, sql);
    // The rows are copied into the returned text before the guard frees the result.
    auto clear = qScopeGuard([result] { PQclear(result); });
    return rowsOf(result);
}

// Joins fields with "|" and rows with line breaks. A NULL reads as empty text, just as an empty
// string does.
QString rowsOf(const pg_result *result)
{
    constexpr Oid kFloat8 = 701;
    QStringList rows;
    for (int row = 0; row < PQntuples(result); ++row) {
        QStringList fields;
        for (int column = 0; column < PQnfields(result); ++column) {
            QString text = QString::fromUtf8(PQgetvalue(result, row, column));
            // The server prints a whole double without decimals, so 80 becomes "80.0" here. Texts
            // such as 12.5, 1e+20, NaN and Infinity contain one of the pattern's characters and
            // stay as they are.
            if (PQftype(result, column) == kFloat8 && !PQgetisnull(result, row, column) &&
                !text.contains(QRegularExpression(QStringLiteral("[.eaI]"))))
                text += QStringLiteral(".0");
            fields.append(text);
        }
        rows.append(fields.join(u'|'));
    }
    return rows.join(u'\n');
}

void TestServer::clearDatabase() const
{
    // Sessions end first, as the locks of an open transaction would hold up the drops below. Only
    // the current database is touched, so other test processes on the same cluster keep theirs.
    admin(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                         " WHERE application_name = 'quelmar' AND datname = current_database()"));
    admin(QStringLiteral("DO $$ DECLARE s name; BEGIN"
                         " FOR s IN SELECT nspname FROM pg_namespace WHERE nspname NOT LIKE 'pg\\_%' AND nspname NOT IN"
                         " ('information_schema', 'public', 'table_types') LOOP"
                         " EXECUTE format('DROP SCHEMA %I CASCADE', s); END LOOP; END $$"));
}

// `definition` goes into the statement as it stands: the role's name and its options. Roles belong
// to the whole cluster, not to one database, and a role that already exists keeps the options it
// has.
void TestServer::createRole(const QString &definition) const
{
    // Test processes that share the cluster may make the same role at once: the
    // second finds it made.
    admin(QStringLiteral("DO $$ BEGIN CREATE ROLE %1; EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL; "
                         "END $$")
              .arg(definition));
}

} // namespace qm::tables::test
