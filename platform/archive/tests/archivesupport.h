#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Archives made by hand for the tests of the archiver and of its callers: entries
// of any name, paths and letter case included, encrypted as month archives are.
namespace qm::archive::test {

struct Entry {
    QString name;
    QByteArray content;
};

void writeArchive(const QString &path, const QString &password, const QList<Entry> &entries);

} // namespace qm::archive::test
