/*
 * Finds the place of a request's slot in the poll history file, the path of that file, and the
 * five bytes of a slot. slotIndex() gives a slot number, not a byte offset; the offset is that
 * number times kSlotBytes. afterFailure() and afterSuccess() only compute a new slot value, which
 * takes effect once write() puts it into the bytes.
 */
#include "common/pollhistorymap.h"

#include "platform/paths/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qm {

namespace PollHistoryMap {

namespace {

// Slot numbers within an address: per run a block of nine from slot 4 on.
std::optional<int> slotWithinAddress(int run, char letter, bool deviceWrite)
{
    const int write = deviceWrite ? 1 : 0;
    // 'i' and 'y' belong to the whole address and take slots 0 to 3, so they are answered before
    // the run is checked.
    switch (letter) {
    case 'i':
        return write;
    case 'y':
        return 2 + write;
    default:
        break;
    }
    if (run < 1 || run > 3)
        return std::nullopt;
    // Run 3 starts at 18, and its 'u' lands on 18 + 12 = 30, the last of the 31 slots.
    const int block = 9 * (run - 1);
    switch (letter) {
    case 'c':
        return block + 4;
    case 's':
    case 'w':
        return block + 5 + write;
    case 'n':
        return block + 7 + write;
    case 'd':
        return block + 9;
    case 'h':
        return block + 10;
    case 'a':
        return block + 11;
    case 'u':
        return block + 12;
    default:
        return std::nullopt;
    }
}

bool isAbsoluteWindowsPath(const QString &path)
{
    // Matches a drive letter with a colon or a leading backslash, forms that
    // QDir::isAbsolutePath() does not recognise outside Windows.
    static const QRegularExpression absolute(QStringLiteral("^([A-Za-z]:|\\\\)"));
    return absolute.match(path).hasMatch();
}

} // namespace

std::optional<int> slotIndex(int address, int run, char letter, bool deviceWrite)
{
    if (address < 1 || address > kAddresses)
        return std::nullopt;
    const auto slot = slotWithinAddress(run, letter, deviceWrite);
    if (!slot)
        return std::nullopt;
    // Address 2, run 1, letter 'd' gives 31 + 9 = 40.
    return (address - 1) * kSlotsPerAddress + *slot;
}

QString filePath(const ombrel::Ombrel &ini)
{
    QString name = ini.modules().read(ombrel::modules::history).trimmed();
    if (name.isEmpty())
        name = QString::fromLatin1(kDefaultFileName);
    if (isAbsoluteWindowsPath(name) || QDir::isAbsolutePath(name))
        return paths::findNoCase(paths::mapWindowsPath(name));
    return paths::findNoCase(paths::mapWindowsPath(name, QFileInfo(ini.path()).absolutePath()));
}

} // namespace PollHistoryMap

PollHistorySlot PollHistorySlot::read(const std::uint8_t *bytes)
{
    return {bytes[0], static_cast<std::uint32_t>(bytes[1]) | static_cast<std::uint32_t>(bytes[2]) << 8
                          | static_cast<std::uint32_t>(bytes[3]) << 16 | static_cast<std::uint32_t>(bytes[4]) << 24};
}

void PollHistorySlot::write(std::uint8_t *bytes) const
{
    // The time goes first, so that a reader in another process never sees the time
    // mark beside a time that is not written yet.
    for (int i = 0; i < 4; ++i)
        bytes[1 + i] = static_cast<std::uint8_t>(time >> (8 * i));
    bytes[0] = flags;
}

PollHistorySlot PollHistorySlot::afterFailure() const
{
    // The database mark stays with the time, as both describe the last success: flags 7 become 5.
    return {static_cast<std::uint8_t>(flags & (kHasTime | kToDatabase)), time};
}

PollHistorySlot PollHistorySlot::afterSuccess(bool toDatabase, std::uint32_t time)
{
    return {static_cast<std::uint8_t>(kHasTime | kLastSucceeded | (toDatabase ? kToDatabase : 0)), time};
}

} // namespace qm
