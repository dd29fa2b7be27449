/*
 * Appends lines to one file under a mutex, which also keeps open and close apart from a write in
 * progress. Callers need not ask whether logging is on, since write drops the line while the file
 * is closed.
 */
#include "scanner/app/logfile.h"

#include "platform/codepage/codepage.h"
#include "platform/posix/workfile.h"

#include <QDir>

namespace qm::scanner::app {

QString ScannerLogFile::fileName(const QDate &day)
{
    return QStringLiteral("%1%2%3.log")
        .arg(day.day(), 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

bool ScannerLogFile::open(const QString &folder, const QDate &day)
{
    const std::lock_guard lock(m_mutex);
    m_file.close();
    posix::WorkFile opened = posix::openToAppendLines(QDir(folder).filePath(fileName(day)), '\n');
    // release hands the descriptor to m_file, which closes it later because of AutoCloseHandle.
    return opened && m_file.open(opened.release(), QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle);
}

void ScannerLogFile::close()
{
    const std::lock_guard lock(m_mutex);
    m_file.close();
}

bool ScannerLogFile::isOpen() const
{
    const std::lock_guard lock(m_mutex);
    return m_file.isOpen();
}

void ScannerLogFile::write(const QString &line)
{
    const QByteArray bytes = codepage::toCp1251(line) + "\r\n";
    const std::lock_guard lock(m_mutex);
    if (!m_file.isOpen())
        return;
    m_file.write(bytes);
    // Flushed under the lock, so no line waits in Qt's buffer.
    m_file.flush();
}

} // namespace qm::scanner::app
