#pragma once

#include <QDate>
#include <QFile>
#include <QString>

#include <mutex>

// The scanner's daily log file: every line of both boxes of every channel, and
// the exchange dumps meant for the file alone. Named by the day it was opened
// ("05032019.log") and kept under that name for as long as the scanner runs.
// Worker threads and the UI thread write to it; one line is written whole before
// the next begins.
namespace qm::scanner::app {

class ScannerLogFile {
public:
    static QString fileName(const QDate &day);

    // Opens `folder`/fileName(day) for appending; false when it cannot be opened,
    // and logging stays off.
    bool open(const QString &folder, const QDate &day);
    void close();
    bool isOpen() const;

    // One line with its CR LF, in code page 1251; nothing while closed.
    void write(const QString &line);

private:
    mutable std::mutex m_mutex;
    QFile m_file;
};

} // namespace qm::scanner::app
