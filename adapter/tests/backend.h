#pragma once

#include "platform/tables/database.h"
#include "platform/tables/tests/testutil.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The adapter's table tests are built twice: on files, and with QM_TABLES_ON_SERVER
// on the private test server, where each folder is a schema. The test support is
// built once for each, so that a test chooses nothing itself.
namespace qm::adapter::test {

using tables::test::kOnServer;

// The table password of the tests; on the server it is the role's login.
QString tablePassword();
// Options on the backend of this build with the table password; a busy table is
// reported after `busyTimeout`.
tables::Options backendOptions(std::chrono::milliseconds busyTimeout = tables::Options{}.busyTimeout);
// The tables of a database in the order of their names, as the backend lists them
// (the server in lower case).
QStringList tablesIn(const tables::Database &database);
// The [Files] lines of Tarvenix.ini that put a program on this backend (none on files).
QByteArray backendSettings();
// Drops every schema that tests made on the server, so that no test sees the rows
// of another run in the same process; nothing on files, whose folders are new.
void clearBackend();

} // namespace qm::adapter::test
