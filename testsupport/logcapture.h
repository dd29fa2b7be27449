#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <mutex>

// What a program's logging category says while a test looks: the messages of the
// category are collected, from any thread, and every message still reaches the
// handler installed before, so that a failing test's output shows them.
namespace qm::test {

class LogCapture {
  public:
    explicit LogCapture(const QLoggingCategory &category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    bool contains(const QString &part) const;
    // The lines that contain `part`.
    qsizetype count(const QString &part) const;

  private:
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QString category_;
    QStringList lines_;
    mutable std::mutex mutex_;
    QtMessageHandler previousHandler_ = nullptr;
    LogCapture *outer_ = nullptr; // the capture that was active before this one
};

} // namespace qm::test
