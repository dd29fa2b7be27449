#pragma once

#include "common/config/ombrel.h"
#include "common/pollhistorymap.h"
#include "platform/ui/messagebox.h"
#include "scanner/requests/pollhistory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace qm::pollhistory::test {

inline const QDateTime kRefreshTime(QDate(2019, 3, 5), QTime(14, 30, 12));

// A home folder of the test's own holding ombrel.ini, the scanner's history file
// written by the scanner's own code, and message boxes answered and kept instead
// of shown.
class LumetraTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(home.path()));
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            messages.push_back(request);
            return int(ui::IDOK);
        });
    }
    void TearDown() override
    {
        ui::setMessageBoxHook({});
        qunsetenv("QUELMAR_HOME");
        qunsetenv("QUELMAR_CONFIG_DIR");
    }

    QString iniPath() const { return QDir(home.path()).filePath(QString::fromLatin1(ombrel::kFileName)); }
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::PollHistory); }

    void apply(const ombrel::Batch &batch) const
    {
        ASSERT_TRUE(ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor).apply(batch));
    }
    // A flow computer's section with its name and run names.
    void addComputer(int number, const QString &name, const QStringList &runs = {}, int ipServ = 0) const
    {
        ombrel::Batch batch;
        auto qor = batch.qor(number);
        qor.write(ombrel::qor::name, name);
        for (int k = 0; k < runs.size(); ++k)
            qor.write(ombrel::qor::run, k + 1, runs[k]);
        if (ipServ)
            qor.write(ombrel::qor::IPServ, ipServ);
        apply(batch);
    }

    // Where the scanner keeps its history with this ombrel.ini.
    QString historyPath() const { return PollHistoryMap::filePath(ombrel::Ombrel(iniPath(), ombrel::Reader::Scanner)); }
    // A request ended as the scanner records it, at `when`.
    void stamp(int address, int run, char letter, bool deviceWrite, bool success, const QDateTime &when)
    {
        if (!scanner.isMapped()) {
            ASSERT_TRUE(scanner.Map(historyPath())) << scanner.errorString().toStdString();
        }
        now = when;
        ASSERT_TRUE(scanner.Update(address, run, letter, deviceWrite, true, success));
    }
    void stampDaily(int address, int run, const QDateTime &when) { stamp(address, run, 'd', false, true, when); }

    QTemporaryDir home;
    QDateTime now;
    scanner::CPollHistory scanner{[this] { return now; }};
    std::vector<ui::MessageBoxRequest> messages;
};

inline QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, 7));
}

} // namespace qm::pollhistory::test
