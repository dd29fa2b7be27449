/*
 * Appends receipt lines for tasks to text files, one file per day and direction, in one folder.
 * appendIn() and appendOut() each pick the path from the date, build the line from the grid's
 * cells and hand both to append(), which encodes and writes it. No file is kept open between
 * lines.
 */
#include "netserver/receiptlog.h"

#include "netserver/texts.h"
#include "platform/codepage/codepage.h"
#include "platform/posix/workfile.h"

#include <QDir>
#include <QFile>

namespace qm::netserver {

namespace {
QString cell(const TaskGrid::Line &line, TaskGrid::Column column)
{
    return line[column].trimmed();
}
} // namespace

ReceiptLog::ReceiptLog(QString folder) : folder_(std::move(folder)) {}

// Creates missing parent folders too, and also returns true when the folder is already there.
// append() does not call it.
bool ReceiptLog::makeFolder() const
{
    return QDir().mkpath(folder_);
}

QString ReceiptLog::inPath(const QDate &date) const
{
    return path(date, "in");
}

QString ReceiptLog::outPath(const QDate &date) const
{
    return path(date, "out");
}

// The date gives year, month and day in two digits each: 7 March 2024 going in becomes
// rec_240307_in.txt.
QString ReceiptLog::path(const QDate &date, const char *direction) const
{
    return QDir(folder_).filePath(
        QString::asprintf("rec_%02d%02d%02d_%s.txt", date.year() - 2000, date.month(), date.day(), direction));
}

// The cells go into one arg() call, which fills all places in one pass, so a "%1" inside a task's
// text is not replaced.
QString ReceiptLog::inLine(const TaskGrid::Line &line)
{
    return QString::fromUtf16(Text::ReceiptIn)
        .arg(cell(line, TaskGrid::TakenIn), cell(line, TaskGrid::Serial), cell(line, TaskGrid::Run),
             cell(line, TaskGrid::Task));
}

QString ReceiptLog::outLine(const TaskGrid::Line &line)
{
    return QString::fromUtf16(Text::ReceiptOut)
        .arg(cell(line, TaskGrid::TakenIn), cell(line, TaskGrid::Serial), cell(line, TaskGrid::Run),
             cell(line, TaskGrid::Task), cell(line, TaskGrid::SentAt));
}

bool ReceiptLog::appendIn(const QDate &date, const TaskGrid::Line &line) const
{
    return append(inPath(date), inLine(line));
}

bool ReceiptLog::appendOut(const QDate &date, const TaskGrid::Line &line) const
{
    return append(outPath(date), outLine(line));
}

bool ReceiptLog::append(const QString &path, const QString &line)
{
    posix::WorkFile opened = posix::openToAppendLines(path, '\r');
    QFile file;
    // release() runs only when the open succeeded; AutoCloseHandle then makes QFile close the
    // descriptor on return.
    if (!opened || !file.open(opened.release(), QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle))
        return false;
    const QByteArray bytes = codepage::toCp1251(line) + '\r';
    return file.write(bytes) == bytes.size();
}

} // namespace qm::netserver
