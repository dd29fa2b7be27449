/*
 * Runs warnIfNotText() on a missing, a plain and a broken ini file in turn, while a hook collects
 * the message boxes, and expects one box, for the broken file.
 */
#include "platform/ui/iniwarning.h"
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

TEST(IniWarning, SaysSoOnlyForAnIniFileThatIsNotText)
{
    test::application();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ombrel.ini"));
    QList<MessageBoxRequest> shown;
    setMessageBoxHook([&](const MessageBoxRequest &request) {
        shown.append(request);
        return int(IDOK);
    });
    warnIfNotText(path); // missing
    // The length 9 is given by hand because the second literal holds a zero byte: without it the
    // array would end after "[qo" and be plain text.
    for (const QByteArray &bytes : {QByteArray("[qor1]\r\nname=x\r\n"), QByteArray("[qo\0r1]\r\n", 9)}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes, so the check reads the whole file.
        file.close();
        warnIfNotText(path);
    }
    // The hook refers to the local `shown`, so it must not outlive this test.
    setMessageBoxHook({});
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("Файл %1 не является текстовым.\nНастройки взяты по умолчанию, в этот "
                                            "файл ничего не записывается.")
                                 .arg(path));
    EXPECT_EQ(shown[0].style, unsigned(MB_ICONWARNING));
}

} // namespace
} // namespace qm::ui
