#include "emulators/requesttransfer/requestserver.h"

#include "viewer/core/pollrequests.h"
#include "viewer/core/requestfile.h"

#include <QDir>

namespace qm::requesttransfer {

namespace slotvalue = viewer::slotvalue;

RequestServer::RequestServer(QString folder, recordfile::HeldFile::Retry retry,
                             std::function<void(const QString &)> record)
    : folder_(std::move(folder)), retry_(retry), record_(std::move(record))
{
}

RequestServer::~RequestServer() = default;

QStringList RequestServer::requestFiles() const
{
    return QDir(folder_).entryList({QStringLiteral("*.rqs")}, QDir::Files, QDir::Name);
}

int RequestServer::queueRequests()
{
    return pass("queued", [](int value) {
        return value >= 1 && value <= slotvalue::KeyBits ? slotvalue::Queued + value : 0;
    });
}

int RequestServer::finishRequests(Outcome outcome)
{
    const int mark = outcome == Outcome::Done ? slotvalue::Done : slotvalue::Failed;
    return pass(outcome == Outcome::Done ? "done" : "failed", [mark](int value) {
        const bool queued = value > slotvalue::Queued && value < slotvalue::Done;
        return queued ? mark + (value & slotvalue::KeyBits) : 0;
    });
}

int RequestServer::pass(const char *doing, const std::function<int(int value)> &mark)
{
    int marked = 0;
    for (const QString &name : requestFiles()) {
        try {
            recordfile::HeldFile file = viewer::openRequestFile(QDir(folder_).filePath(name), retry_);
            const viewer::TPollRequestRecord read = viewer::TPollRequestRecord::fromBytes(file.read(0));
            viewer::TPollRequestRecord changed = read;
            QStringList lines;
            for (const viewer::RequestSlotInfo &slot : viewer::requestSlots()) {
                const int before = read.slot(slot.slot);
                const int after = mark(before);
                if (after == 0)
                    continue;
                changed.setSlot(slot.slot, std::uint16_t(after));
                lines.append(QStringLiteral("request %1 slot %2 %3: %4 -> %5")
                            .arg(name)
                            .arg(int(slot.slot))
                            .arg(QLatin1String(doing))
                            .arg(before, 4, 16, QLatin1Char('0'))
                            .arg(after, 4, 16, QLatin1Char('0')));
            }
            viewer::writeChangedFields(file, read, changed);
            for (const QString &line : lines)
                record_(line);
            marked += int(lines.size());
        } catch (const recordfile::RecordFileError &error) {
            record_(QStringLiteral("request %1 skipped: %2").arg(name, QString::fromLocal8Bit(error.what())));
        }
    }
    return marked;
}

int RequestServer::hold()
{
    release();
    for (const QString &name : requestFiles()) {
        try {
            held_.push_back(std::make_unique<recordfile::HeldFile>(
                viewer::openRequestFile(QDir(folder_).filePath(name), retry_)));
        } catch (const recordfile::RecordFileError &error) {
            record_(QStringLiteral("request %1 not held: %2").arg(name, QString::fromLocal8Bit(error.what())));
        }
    }
    return int(held_.size());
}

void RequestServer::release()
{
    held_.clear();
}

} // namespace qm::requesttransfer
