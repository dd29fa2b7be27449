#include "adapter/tests/support.h"

#include <QFileInfo>

namespace qm::adapter::test {

namespace {

QStringList *g_lines = nullptr;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (g_lines && context.category && QLatin1String(context.category) == QLatin1String("qm.adapter"))
        g_lines->append(message);
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    g_lines = &lines_;
    g_previous = qInstallMessageHandler(collect);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(g_previous);
    g_lines = nullptr;
}

bool LogCapture::contains(const QString &part) const
{
    for (const QString &line : lines_) {
        if (line.contains(part))
            return true;
    }
    return false;
}

void AdapterTest::SetUp()
{
    ASSERT_TRUE(home_.isValid() && runtime_.isValid());
    qputenv("QUELMAR_HOME", QFile::encodeName(home_.path()));
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    qunsetenv("QUELMAR_CONFIG_DIR");
}

void AdapterTest::TearDown()
{
    qunsetenv("QUELMAR_HOME");
    qunsetenv("QUELMAR_RUNTIME_DIR");
    qunsetenv("QUELMAR_CONFIG_DIR");
}

void AdapterTest::writeHomeFile(const QString &relative, const QByteArray &text) const
{
    const QString path = inHome(relative);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(text).replace("\n", "\r\n"));
}

} // namespace qm::adapter::test
