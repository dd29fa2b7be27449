#pragma once

#include <QString>

// The disk under one table failing as a full or broken disk does: every write to
// the table's file or its write-ahead log is refused while the fault lasts, as the
// system refuses it, and the table layer sees SQLite's own error. Other tables,
// and reads of the failing one, work as ever. For this process's table connections
// opened after install().
namespace qm::packetbuf::test {

class FailingDisk {
  public:
    enum class Fault { None, Full, InputOutput };

    // Makes the failing disk SQLite's default file system, once per process.
    static void install();
    // Writes to files whose name holds `fileName` (without case) fail so from now on.
    static void fail(const QString &fileName, Fault fault);
    // Every write works again.
    static void clear() { fail(QString(), Fault::None); }
};

} // namespace qm::packetbuf::test
