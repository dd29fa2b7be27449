/*
 * Merges two sets of ini keys into a file in a single update: the callback sees the file as it
 * stands, picks keys through writeKeys and returns them as one batch.
 */
#include "emulators/demoini/demoini.h"

#include "common/config/ombrel.h"
#include "platform/codepage/codepage.h"

namespace qm::demoini {

namespace {

// Writes the keys of `from` that `wanted` lets through, in their file order.
template <typename Wanted>
void writeKeys(profile::IniBatch &batch, const profile::IniReader &from, Wanted wanted)
{
    for (const QString &section : from.sectionNames()) {
        for (const QString &key : from.keys(section)) {
            if (wanted(section, key))
                batch.writeString(section, key, from.readString(section, key));
        }
    }
}

} // namespace

profile::IniSnapshot parseText(const QByteArray &utf8)
{
    return profile::IniSnapshot(profile::parseIni(codepage::toCp1251(QString::fromUtf8(utf8))));
}

bool bringUp(const QString &path, const profile::IniReader &defaults, const profile::IniReader &own)
{
    profile::IniFile file(path);
    return file.update([&](const profile::IniSnapshot &current) {
        // An empty file counts as fresh just as a missing one does, and gets every key.
        const bool fresh = current.sectionNames().isEmpty();
        profile::IniBatch batch;
        writeKeys(batch, defaults, [&](const QString &section, const QString &key) {
            return fresh || (current.hasSection(section) && !current.hasKey(section, key));
        });
        // These keys enter the batch after the defaults, so that in a fresh file a PORT=0 among
        // the defaults ends as this run's port.
        writeKeys(batch, own, [&](const QString &section, const QString &) {
            return fresh || current.hasSection(section) || !ombrel::computerNumberOfSection(section);
        });
        return batch;
    });
}

} // namespace qm::demoini
