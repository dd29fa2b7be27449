/*
 * Marks request slots in the records of the workstations. Queueing and finishing each hand pass()
 * a rule from an old slot value to a new one; pass() lists the computers, lets the store apply the
 * rule under each record's lock and reports the changes through the callback. hold() instead
 * collects locks in held_ until release(). A record file error becomes a recorded line, so one
 * record that fails does not stop the others.
 */
#include "emulators/requesttransfer/requestserver.h"

#include "viewer/core/pollrequests.h"
#include "viewer/core/requestfile.h"

namespace qm::requesttransfer {

namespace slotvalue = viewer::slotvalue;

RequestServer::RequestServer(std::shared_ptr<const viewer::RequestStore> store, recordfile::HeldFile::Retry retry,
                             std::function<void(const QString &)> record)
    : store_(std::move(store)), retry_(retry), record_(std::move(record))
{
}

RequestServer::~RequestServer() = default;

QStringList RequestServer::computers()
{
    try {
        return store_->computers();
    } catch (const recordfile::RecordFileError &error) {
        record_(QStringLiteral("requests not listed: %1").arg(QString::fromLocal8Bit(error.what())));
        return {};
    }
}

int RequestServer::queueRequests()
{
    // Free slots (0) and values that already carry a mark fall outside the range and stay as they
    // are; 213 (0x00D5) becomes 0x10D5.
    return pass("queued", [](int value) {
        return value >= 1 && value <= slotvalue::KeyBits ? slotvalue::Queued + value : 0;
    });
}

int RequestServer::finishRequests(Outcome outcome)
{
    const int mark = outcome == Outcome::Done ? slotvalue::Done : slotvalue::Failed;
    return pass(outcome == Outcome::Done ? "done" : "failed", [mark](int value) {
        // The lower bound is exclusive because 0x1000 alone carries no key. The mask takes the old
        // mark off before the new one goes on: 0x10D5 gives key 0x0D5 and then 0x30D5 or 0x80D5.
        const bool queued = value > slotvalue::Queued && value < slotvalue::Done;
        return queued ? mark + (value & slotvalue::KeyBits) : 0;
    });
}

int RequestServer::pass(const char *doing, const std::function<int(int value)> &mark)
{
    int marked = 0;
    for (const QString &computer : computers()) {
        QStringList lines;
        try {
            store_->change(computer, retry_, [&](viewer::TPollRequestRecord &record) {
                // Starts afresh, so a repeated call for the same record could not report a slot
                // twice.
                lines.clear();
                for (const viewer::RequestSlotInfo &slot : viewer::requestSlots()) {
                    const int before = record.slot(slot.slot);
                    const int after = mark(before);
                    if (after == 0)
                        continue;
                    record.setSlot(slot.slot, std::uint16_t(after));
                    lines.append(QStringLiteral("request %1 slot %2 %3: %4 -> %5")
                                     .arg(computer)
                                     .arg(int(slot.slot))
                                     .arg(QLatin1String(doing))
                                     .arg(before, 4, 16, QLatin1Char('0'))
                                     .arg(after, 4, 16, QLatin1Char('0')));
                }
                // Tells the store whether there is anything to write back.
                return !lines.isEmpty();
            });
        } catch (const recordfile::RecordFileError &error) {
            record_(QStringLiteral("request %1 skipped: %2").arg(computer, QString::fromLocal8Bit(error.what())));
            continue;
        }
        // Reported after change() has returned, so no lock is kept during the writing, and a
        // record that threw adds neither lines nor to the count.
        for (const QString &line : lines)
            record_(line);
        marked += int(lines.size());
    }
    return marked;
}

int RequestServer::hold()
{
    // Locks of an earlier hold() go first, or the new attempts would run into them.
    release();
    for (const QString &computer : computers()) {
        try {
            held_.push_back(store_->hold(computer, retry_));
        } catch (const recordfile::RecordFileError &error) {
            record_(QStringLiteral("request %1 not held: %2").arg(computer, QString::fromLocal8Bit(error.what())));
        }
    }
    return int(held_.size());
}

void RequestServer::release()
{
    held_.clear();
}

} // namespace qm::requesttransfer
