#include "adapter/tests/support.h"

#include <QFileInfo>

namespace qm::adapter::test {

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
