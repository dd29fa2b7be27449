#pragma once

#include "platform/tables/database.h"
#include "platform/tables/tests/testserver.h"

#include <QString>
#include <QStringList>

#include <memory>

struct pg_conn;

// A site on the private test server with the roles and rights that
// scripts/tableserver-roles sets up: the dispatch computer's role "kalmet" with
// its work schema "dispatchwork", and workstation roles.
namespace qm::tables::test {

class Site {
  public:
    static inline const QString kDispatch = QStringLiteral("kalmet");
    static inline const QString kSeat = QStringLiteral("seat2");
    static inline const QString kOtherSeat = QStringLiteral("seat3");

    // `home`: a folder of the test for the script's password files and the folders
    // of the databases; `roles`: those whose passwords the script finds.
    explicit Site(QString home, QStringList roles = {kDispatch, kSeat, kOtherSeat})
        : home_(std::move(home)), roles_(std::move(roles))
    {
    }

    // Runs the script as the site's administrator would; its exit code and what it
    // wrote to stderr.
    int runScript(const QStringList &arguments, QString *errors = nullptr) const;
    // The dispatch role and these workstations; false when the script failed.
    bool setUp(const QStringList &seats, const QString &dispatch = kDispatch) const;

    static QString passwordOf(const QString &role) { return role + QStringLiteral("-Пароль:1"); }
    // The table layer's options of a program logged in as `role`.
    Options options(const QString &role) const;
    // The folder `name` of the site (its schema) as `role` sees it.
    Database as(const QString &role, const QString &folder) const;
    // Runs statements as `role`, outside the table layer; the server's error, empty
    // when they ran. `rows` takes the rows of the last, as TestServer::admin gives them.
    QString sqlAs(const QString &role, const QString &sql, QString *rows = nullptr) const;
    // A session of `role` outside the table layer, open while the pointer lives; null,
    // with the server's refusal in `refusal`, when the login fails.
    std::shared_ptr<pg_conn> sessionAs(const QString &role, QString *refusal = nullptr) const;

    const TestServer &server() const { return server_; }

  private:
    QString home_;
    QStringList roles_;
    const TestServer &server_ = TestServer::shared();
};

} // namespace qm::tables::test
