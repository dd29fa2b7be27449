#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A home folder with an ombrel.ini of the test's own and a programs folder with
// stand-ins for the complex's executables.
namespace qm::confeditor::test {

class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return dir_.filePath(QStringLiteral("home")); }
    QString programs() const { return dir_.filePath(QStringLiteral("bin")); }
    QString iniPath() const { return QDir(home()).filePath(QStringLiteral("ombrel.ini")); }

    // Writes the file as the complex keeps it: code page 1251, CR LF.
    void writeIni(const QStringList &lines) const { writeIni(iniPath(), lines); }
    static void writeIni(const QString &path, const QStringList &lines);
    // Its lines as text.
    QStringList iniLines() const { return iniLines(iniPath()); }
    static QStringList iniLines(const QString &path);
    // The lines of one section, without its header.
    QStringList sectionLines(const QString &section) const { return sectionLines(iniPath(), section); }
    static QStringList sectionLines(const QString &path, const QString &section);

    // An executable file in the programs folder.
    void addProgram(const QString &name) const;

  private:
    QTemporaryDir dir_;
};

} // namespace qm::confeditor::test
