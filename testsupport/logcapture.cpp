/*
 * Collects the messages of one logging category while a capture lives, through a Qt message
 * handler that walks the chain of live captures from the innermost outwards. Each capture whose
 * category matches stores the text. One global mutex guards the chain, and a mutex in each capture
 * guards its lines, so a test can read them while other threads log.
 */
#include "testsupport/logcapture.h"

namespace qm::test {

namespace {

// The innermost live capture; captures nest and end in the reverse order.
LogCapture *g_innermost = nullptr;
std::mutex g_captures;

} // namespace

LogCapture::LogCapture(const QLoggingCategory &category) : category_(QLatin1String(category.categoryName()))
{
    const std::lock_guard lock(g_captures);
    outer_ = g_innermost;
    g_innermost = this;
    previousHandler_ = qInstallMessageHandler(&LogCapture::collect);
}

LogCapture::~LogCapture()
{
    const std::lock_guard lock(g_captures);
    qInstallMessageHandler(previousHandler_);
    g_innermost = outer_;
}

void LogCapture::collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler passOn = nullptr;
    {
        const std::lock_guard lock(g_captures);
        for (LogCapture *capture = g_innermost; capture; capture = capture->outer_) {
            if (context.category && capture->category_ == QLatin1String(context.category)) {
                const std::lock_guard own(capture->mutex_);
                capture->lines_.append(message);
            }
            // An inner capture's previous handler is collect itself, so only the outermost one
            // leads out of the chain.
            if (!capture->outer_)
                passOn = capture->previousHandler_;
        }
    }
    // The chain's lock is released by now, so a slow handler does not hold up other threads.
    if (passOn)
        passOn(type, context, message);
}

QStringList LogCapture::lines() const
{
    const std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const QString &part) const
{
    return count(part) > 0;
}

qsizetype LogCapture::count(const QString &part) const
{
    const std::lock_guard lock(mutex_);
    return lines_.filter(part).size();
}

} // namespace qm::test
