#pragma once

#include "common/config/tarvenix.h"
#include "platform/tables/tests/testutil.h"
#include "viewer/core/requeststore.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The request tests are built twice: on request files in a temporary base folder, and
// with QM_TABLES_ON_SERVER on the rows of the private test server's shared schema.
namespace qm::viewer::test {

using tables::test::kOnServer;

// The bytes of a record outside its slots and values: the other program's in a
// file, which every write keeps; the rows hold none.
inline constexpr char kOtherBytes = kOnServer ? '\0' : char(0x5A);

// A base folder with the request store of this build's backend; on the server the
// request table of an earlier test is gone.
class TestRequestStore {
  public:
    TestRequestStore() : store(RequestStore::of(base.path(), tables::test::onBackend()))
    {
        if (kOnServer) {
            const tables::Database shared(QStringLiteral("shared"), tables::test::onBackend());
            if (shared.exists(QStringLiteral("Requests")))
                shared.remove(QStringLiteral("Requests"));
        }
    }

    // The record of `computer` as the store holds it.
    QByteArray record(const QString &computer) const
    {
        TPollRequestRecord read;
        store->change(computer, {}, [&read](TPollRequestRecord &record) {
            read = record;
            return false;
        });
        return read.bytes();
    }

    // Puts `bytes` in place of the record, as the other program may have left it.
    void write(const QString &computer, const QByteArray &bytes) const
    {
        if (!kOnServer) {
            QFile file(requestFilePath(base.path(), computer));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
            return;
        }
        store->change(computer, {}, [&bytes](TPollRequestRecord &record) {
            record = TPollRequestRecord::fromBytes(bytes);
            return true;
        });
    }

    // A home folder whose Tarvenix.ini opens this build's tables (a program started
    // with homeEnvironment() finds the store there).
    void writeHomeSettings() const
    {
        const tables::Options options = tables::test::onBackend();
        tarvenix::Batch settings;
        settings.write(tarvenix::files::TableServer, options.server);
        settings.write(tarvenix::files::TablePassword, options.passwords.value(0));
        ASSERT_TRUE(tarvenix::Tarvenix(base.filePath(QStringLiteral("Tarvenix.ini"))).apply(settings));
    }
    QProcessEnvironment homeEnvironment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUELMAR_HOME"), base.path());
        environment.insert(QStringLiteral("QUELMAR_CONFIG_DIR"), base.path());
        return environment;
    }

    QTemporaryDir base;
    std::shared_ptr<const RequestStore> store;
};

} // namespace qm::viewer::test
