/*
 * Reads settings through a shared reader and writes them as batches. The typed templates reduce a
 * key to a KeyRef, which the detail functions resolve to a number, a text or a mapped folder;
 * writes collect in a Batch until apply hands them to the file.
 */
#include "common/config/tarvenix.h"

#include "common/config/location.h"
#include "common/config/ombrel.h"
#include "platform/paths/paths.h"

#include <QFileInfo>

namespace qm::tarvenix {

QString locate()
{
    return config::iniFile(QString::fromLatin1(kFileName));
}

namespace detail {

int readInt(const profile::IniReader &ini, const KeyRef &key)
{
    // A default that is not a number becomes 0.
    return ini.readInt(key.section, key.name, key.defaultValue.toInt());
}

QString readText(const profile::IniReader &ini, const KeyRef &key)
{
    return ini.readString(key.section, key.name, key.defaultValue, key.maxChars);
}

QString readFolder(const profile::IniReader &ini, const KeyRef &key)
{
    // Mapping comes first, so the search ignoring case gets the mapped path.
    return paths::findNoCase(paths::mapWindowsPath(readText(ini, key)));
}

QString folderValue(const QString &folder)
{
    return paths::workspacePath(folder);
}

} // namespace detail

void Batch::put(const detail::KeyRef &key, const QString &value)
{
    m_ops.writeString(key.section, key.name, ombrel::detail::textValue(value));
}

// The path is copied, not moved, because the other argument reads it too and the evaluation order
// is unspecified.
Tarvenix::Tarvenix(QString path) : Tarvenix(path, std::make_shared<profile::IniFile>(path)) {}

Tarvenix::Tarvenix(QString path, std::shared_ptr<const profile::IniReader> ini)
    : m_path(std::move(path)), m_ini(std::move(ini))
{
}

Tarvenix Tarvenix::forReader(Reader) { return Tarvenix(locate()); }

bool Tarvenix::exists() const { return QFileInfo::exists(m_path); }

Tarvenix Tarvenix::snapshot() const
{
    // Reads the file anew, even when called on a snapshot.
    return Tarvenix(m_path, std::make_shared<profile::IniSnapshot>(profile::IniFile(m_path).snapshot()));
}

bool Tarvenix::apply(const Batch &batch) const
{
    profile::IniFile file(m_path);
    return file.apply(batch.ops());
}

} // namespace qm::tarvenix
