/*
 * Reads and writes what the main window keeps in ombrel.ini: default module names, its own
 * position and a command line. Each writing function collects its changes in a batch and returns
 * the result of applying it.
 */
#include "confeditor/mainsettings.h"

#include <cstdlib>

namespace qm::confeditor {

namespace {

constexpr int kNotPlaced = 3000;

} // namespace

void setDefaultModulePath(ombrel::Batch &batch, const ombrel::Ombrel &snapshot, const ombrel::modules::TextKey &key,
                          const QString &value)
{
    if (snapshot.modules().readText(key, QString()).isEmpty()) // missing or empty, whatever the default
        batch.modules().write(key, value);
}

bool prepareOnOpen(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    ombrel::Batch batch;
    for (const ombrel::modules::ModuleFile &module : ombrel::modules::kFilledByConfigEditor)
        setDefaultModulePath(batch, snapshot, *module.key, QString::fromLatin1(module.fileName));
    // Unlike the module names, this is written whatever the key held before.
    batch.groups().write(ombrel::groups::OnePageToDB, 1);
    return ini.apply(batch);
}

std::optional<QPoint> storedWindowPosition(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    const int x = snapshot.windows().read(ombrel::windows::cx);
    const int y = snapshot.windows().read(ombrel::windows::cy);
    // Either coordinate alone is enough to reject the position: (-3000, 10) gives none, while
    // (2999, -5) is used.
    if (std::abs(x) >= kNotPlaced || std::abs(y) >= kNotPlaced)
        return std::nullopt;
    return QPoint(x, y);
}

bool saveWindowPosition(const ombrel::Ombrel &ini, QPoint topLeft)
{
    ombrel::Batch batch;
    batch.windows().write(ombrel::windows::cx, topLeft.x());
    batch.windows().write(ombrel::windows::cy, topLeft.y());
    return ini.apply(batch);
}

QString configuratorCommandLine(const ombrel::Ombrel &ini)
{
    return ini.modules().read(ombrel::modules::db_cfg);
}

} // namespace qm::confeditor
