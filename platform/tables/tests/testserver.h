#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

struct pg_result;

namespace qm::tables::test {

// A PostgreSQL cluster for the tests that run the table layer on a server.
// A cluster is copied from a template that initdb makes once per build (initdb is
// slow), into a temporary folder, and started on a free port of the loopback. It
// runs as the user of the tests, or, for root (whom the server refuses), as the
// system user "postgres" in a folder that user owns.
//
// CTest starts one cluster for all the tests of a test program (startSharedCluster
// below, run as a fixture) and names its folder in QUELMAR_TEST_SERVER: each test
// process then works in a database of its own, made at the first call and dropped
// at exit. Without it (a test program run by hand, or one whose tests are about
// the cluster itself) the process starts a private cluster, stopped when the object
// ends. Either cluster has a parent-death signal, so that a test or a CTest run that
// crashes or is killed leaves no server behind.
class TestServer {
  public:
    // The server of this test process, joined or started at the first call.
    static TestServer &shared();

    TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;
    ~TestServer();

    // The connection string of the superuser, without the password, to the
    // database of this process.
    QString connection() const;
    // The same for another role.
    QString connection(const QString &role) const;
    const QString &password() const { return password_; }
    // What the server wrote to its log so far.
    QString log() const;
    pid_t pid() const { return pid_; }
    // The command lines and environments of the server's processes and of `others`
    // (with their children): where a password must never show.
    QStringList processTexts(const QList<pid_t> &others = {}) const;

    // Runs statements as the superuser (roles and rights of a test) in the database
    // of this process; the rows of the last as the sqlite3 program prints them:
    // fields apart by "|", rows by lines, a whole real number with ".0".
    QString admin(const QString &sql) const;
    // Makes a login role of the cluster unless a test process that shares it made
    // the same one: `definition` follows CREATE ROLE (name and options).
    void createRole(const QString &definition) const;
    // Empties the database of this process for the next test in it: the sessions
    // of the tests before end and their schemas go; the shared field types stay,
    // as every schema's tables use them.
    void clearDatabase() const;

  private:
    QString folder_;
    QString password_;
    QString database_ = QStringLiteral("postgres");
    int port_ = 0;
    pid_t pid_ = -1;
    bool shared_ = false;
};

// The rows of a query's result as admin() gives them.
QString rowsOf(const pg_result *result);

// The cluster that the tests of one program share, in `folder`: it answers when
// startSharedCluster returns, and stops on stopSharedCluster or when the process
// that called startSharedCluster (CTest) ends. A cluster left in `folder` by an
// earlier run is stopped first.
void startSharedCluster(const QString &folder);
void stopSharedCluster(const QString &folder);

} // namespace qm::tables::test
