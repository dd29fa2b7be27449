/*
 * Gives each test a temporary folder holding home and bin, points three environment variables at
 * them, and reads and writes ini files there as code page 1251 text with CR LF line ends. SetUp
 * has to run before files are written, since it creates the folders; TearDown only unsets the
 * variables, and the folder goes with its QTemporaryDir member.
 */
#include "confeditor/tests/fixture.h"

#include "platform/codepage/codepage.h"

namespace qm::confeditor::test {

void ConfigTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("home")));
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("bin")));
    qputenv("QUELMAR_HOME", QFile::encodeName(home()));
    qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(home()));
    qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(programs()));
}

void ConfigTest::TearDown()
{
    qunsetenv("QUELMAR_HOME");
    qunsetenv("QUELMAR_CONFIG_DIR");
    qunsetenv("QUELMAR_PROGRAMS_DIR");
}

void ConfigTest::writeIni(const QString &path, const QStringList &lines)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The last line gets a CR LF too, so an empty list gives a file with one empty line.
    file.write(codepage::toCp1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

QStringList ConfigTest::iniLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = codepage::fromCp1251(file.readAll()).split(QStringLiteral("\r\n"));
    // The closing CR LF makes split return one more, empty, string; blank lines inside the file
    // stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList ConfigTest::sectionLines(const QString &path, const QString &section)
{
    QStringList found;
    bool inside = false;
    for (const QString &line : iniLines(path)) {
        if (line.startsWith(QLatin1Char('['))) {
            // Set anew at each header, so a section that occurs twice gives the lines of both.
            inside = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inside && !line.isEmpty())
            found.append(line);
    }
    return found;
}

void ConfigTest::addProgram(const QString &name) const
{
    QFile file(QDir(programs()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace qm::confeditor::test
