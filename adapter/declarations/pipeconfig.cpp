/*
 * Derives the configuration date and the archive index base from a flow computer's settings. The
 * date passes through the shared correction, and a changed one is reported through a helper that
 * remembers, for the life of the process, what it has already logged.
 */
#include "adapter/declarations/pipeconfig.h"

#include "adapter/declarations/log.h"

#include <mutex>
#include <set>
#include <tuple>

namespace qm::adapter {

namespace {

// Once for each section and each wrong pair of values, however often it is read.
void logCorrection(const QString &section, const ombrel::DeviceDate &read, const ombrel::DeviceDate &used)
{
    // Shared by all callers, so the set is touched only under the mutex.
    static std::mutex mutex;
    static std::set<std::tuple<QString, int, int>> logged;
    {
        // The inner block ends the lock before the message is formatted and written.
        std::lock_guard lock(mutex);
        // The year is not part of the key: the same wrong month and day under another year stay
        // silent.
        if (!logged.emplace(section, read.month, read.day).second)
            return;
    }
    qCWarning(lcAdapter).noquote() << QStringLiteral(
                                          "[%1] cfg_month %2, cfg_day %3 make no date: the configuration date is taken as %4")
                                          .arg(section)
                                          .arg(read.month)
                                          .arg(read.day)
                                          .arg(QDate(used.year, used.month, used.day).toString(Qt::ISODate));
}

} // namespace

std::optional<QDate> configurationDate(const QorSection &section, QDate today)
{
    const ombrel::DeviceDate read = section.read(ombrel::qor::configDate);
    const ombrel::DeviceDate used = ombrel::correctedConfigurationDate(read, today);
    if (used != read)
        logCorrection(section.name(), read, used);
    return ombrel::dateOf(used);
}

int indexBase(int board)
{
    return board >= 10 && board <= 14 ? 0x1600 : 0x5800;
}

} // namespace qm::adapter
