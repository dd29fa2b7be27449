#include "testsupport/heldtable.h"

#include <gtest/gtest.h>

namespace qm::test {

WriterElsewhere::WriterElsewhere(const QString &file, Lock lock)
{
    sqlite_.start(QStringLiteral("sqlite3"), {file});
    EXPECT_TRUE(sqlite_.waitForStarted());
    // A lock the tested program takes for a moment (the checkpoint as it lets a file
    // go) is waited for, not taken for one that keeps the writer out.
    sqlite_.write(".timeout 10000\n");
    sqlite_.write(lock == Lock::Write ? "BEGIN IMMEDIATE;\n" : "PRAGMA locking_mode = EXCLUSIVE;\nBEGIN EXCLUSIVE;\n");
    sqlite_.write("SELECT 'held';\n");
    while (!sqlite_.readAllStandardOutput().contains("held") && sqlite_.waitForReadyRead(10000)) {
    }
    EXPECT_EQ(sqlite_.readAllStandardError(), QByteArray()) << "the other program holds nothing";
}

WriterElsewhere::~WriterElsewhere()
{
    sqlite_.write("ROLLBACK;\n.quit\n");
    sqlite_.closeWriteChannel();
    sqlite_.waitForFinished();
}

} // namespace qm::test
