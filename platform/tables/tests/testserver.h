#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace qm::tables::test {

// A private PostgreSQL cluster for the tests that run the table layer on a server.
// The cluster is copied from a template that initdb makes once per build (initdb
// is slow), into a temporary folder, and started on a free port of the loopback.
// It runs as the user of the tests, or, for root (whom the server refuses), as the
// system user "postgres" in a folder that user owns. It stops when the object ends,
// and with the test process in every case: the server has a parent-death signal,
// so that a test that crashes or is killed leaves no server behind.
class TestServer {
  public:
    // One server per test process, started at the first call and stopped at exit.
    static TestServer &shared();

    TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;
    ~TestServer();

    // The connection string of the superuser, without the password.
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

    // Runs statements as the superuser (roles and rights of a test); the rows of the
    // last as the sqlite3 program prints them: fields apart by "|", rows by lines,
    // a whole real number with ".0".
    QString admin(const QString &sql) const;

  private:
    void start();
    void stop();

    QString folder_;
    QString password_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace qm::tables::test
