/*
 * Loads, checks and saves six [modules] texts, all driven by one table that gives each its
 * control, key and kind. The kind selects the test a text must pass and the message shown when it
 * fails. Loading and saving copy the texts without judging them.
 */
#include "confeditor/pathsettings.h"

#include "confeditor/texts.h"
#include "platform/paths/paths.h"
#include "platform/process/process.h"

#include <QFileInfo>

namespace qm::confeditor {

namespace mod = ombrel::modules;

// The position in this table is also the index into PathTexts, and checkPaths reports the first
// failure in this order. Control ids do not follow it: 1004 comes fifth.
const std::array<PathField, 6> kPathFields{{
    {1002, &mod::scanner, PathKind::Program, text::ScannerLabel},
    {1003, &mod::kalmet, PathKind::Program, text::AdapterLabel},
    {1005, &mod::halvorn, PathKind::Program, text::NetServerLabel},
    {1006, &mod::trebusk, PathKind::Program, text::PacketBufferLabel},
    {1004, &mod::history, PathKind::HistoryFile, text::HistoryLabel},
    {1007, &mod::db_cfg, PathKind::CommandLine, text::ConfiguratorLabel},
}};

namespace {

bool namesProgram(const QString &program)
{
    return !paths::programPath(program.trimmed()).isEmpty();
}

// Folder and file are found without regard to case, as the scanner finds them.
bool namesHistoryFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    const QFileInfo mapped(paths::mapWindowsPath(path.trimmed()));
    const QString folder = paths::findNoCase(mapped.absolutePath());
    // The folder must exist but the file need not; only a folder of the same name in its place is
    // refused.
    return QFileInfo(folder).isDir() && !QFileInfo(paths::fileInFolder(folder, mapped.fileName())).isDir();
}

bool isSound(const PathField &field, const QString &text)
{
    switch (field.kind) {
    case PathKind::Program:
        return namesProgram(text);
    case PathKind::CommandLine:
        // value(0) yields an empty string when the line has no parts, where plain indexing would
        // be out of range.
        return namesProgram(process::splitCommandLine(text).value(0));
    case PathKind::HistoryFile:
        return namesHistoryFile(text);
    }
    return false;
}

QString messageFor(PathKind kind)
{
    return QString::fromUtf16(kind == PathKind::HistoryFile ? text::InvalidHistory : text::InvalidProgram);
}

} // namespace

PathTexts loadPaths(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    PathTexts texts;
    // The explicit empty default makes a missing key show as an empty field.
    for (std::size_t i = 0; i < kPathFields.size(); ++i)
        texts[i] = snapshot.modules().readText(*kPathFields[i].key, QString());
    return texts;
}

Check checkPaths(const PathTexts &texts)
{
    for (std::size_t i = 0; i < kPathFields.size(); ++i) {
        if (!isSound(kPathFields[i], texts[i]))
            return Refusal{kPathFields[i].control, messageFor(kPathFields[i].kind)};
    }
    return std::nullopt;
}

bool savePaths(const ombrel::Ombrel &ini, const PathTexts &texts)
{
    ombrel::Batch batch;
    for (std::size_t i = 0; i < kPathFields.size(); ++i)
        batch.modules().writeText(*kPathFields[i].key, texts[i]);
    return ini.apply(batch);
}

} // namespace qm::confeditor
