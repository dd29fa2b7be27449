#pragma once

#include <QProcess>
#include <QString>

// A table file held by another program: the sqlite3 program keeps a transaction
// open on it until the holder is destroyed, a write transaction (others may still
// read) or an exclusive one (nobody else reads either).
namespace qm::test {

class WriterElsewhere {
  public:
    enum class Lock { Write, Exclusive };
    // Returns once the transaction holds the file.
    explicit WriterElsewhere(const QString &file, Lock lock = Lock::Write);
    ~WriterElsewhere();
    WriterElsewhere(const WriterElsewhere &) = delete;
    WriterElsewhere &operator=(const WriterElsewhere &) = delete;

  private:
    QProcess sqlite_;
};

} // namespace qm::test
