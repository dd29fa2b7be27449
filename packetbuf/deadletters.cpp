#include "packetbuf/deadletters.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace qm::packetbuf {

DeadLetters::DeadLetters(QString path) : path_(std::move(path)) {}

bool DeadLetters::save(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data)
{
    const QByteArray line = QStringLiteral("%1 %2: wParam=0x%3 dwData=0x%4 bytes=%5 data=%6\n")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), why)
                                .arg(wParam, 8, 16, QLatin1Char('0'))
                                .arg(dwData, 8, 16, QLatin1Char('0'))
                                .arg(data.size())
                                .arg(QString::fromLatin1(data.toHex()))
                                .toUtf8();
    const std::lock_guard lock(mutex_);
    const int fd = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const off_t before = ::lseek(fd, 0, SEEK_END);
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, std::size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool saved = done == line.size() && ::fdatasync(fd) == 0;
    if (!saved && before >= 0) {
        // A line cut short would run into the next one; it is taken back.
        const int cut = ::ftruncate(fd, before);
        Q_UNUSED(cut);
    }
    ::close(fd);
    return saved;
}

} // namespace qm::packetbuf
