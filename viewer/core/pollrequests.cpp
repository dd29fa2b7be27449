/*
 * Carries a workstation's poll requests through a shared record: a click writes a pipe key into a
 * slot, and the timer reads the mark put on it since, reports it and empties the slot once the
 * request has ended. Both go through the store's change call, whose callback edits the record and
 * returns whether to write it. setStore has to come before the first click or tick, as both go
 * straight to store_. GasWriteMode links the two sides: menu items set or clear it, and the tick
 * chooses its texts and its result by it.
 */
#include "viewer/core/pollrequests.h"

#include "viewer/core/log.h"

#include <array>
#include <functional>
#include <vector>

namespace qm::viewer {

namespace {

using namespace std::chrono_literals;

// The status texts exist in Russian only.
constexpr char16_t kPreviousPending[] = u"Не обработан предыдущий запрос.";
constexpr char16_t kGasWriteQueuing[] = u"Постановка в очередь запроса записи хим. состава...";
// The upper bound is written out in the text, while the check uses slotvalue::KeyBits: change the
// two together.
constexpr char16_t kPipeKeyTooLarge[] = u"Ключ трубопровода %1 вне диапазона 1..4095: запрос не поставлен в очередь.";
constexpr char16_t kFileHeld[] = u"Файл запросов занят другой программой: запрос не поставлен в очередь.";
constexpr char16_t kFileUnusable[] = u"Файл запросов недоступен: запрос не поставлен в очередь.";

// The names are in the genitive because they follow the word "Запрос" or "запроса" in the state
// texts. The kind is handed to requestDataRead when a slot's data arrives.
constexpr std::array<RequestSlotInfo, 12> kSlotsInTickOrder{{
    {RequestSlot::Ident, 'i', u"идентификатора"},
    {RequestSlot::Instant, 'c', u"мгновенных"},
    {RequestSlot::Static, 's', u"стат. параметров"},
    {RequestSlot::GasWrite, 'w', u"записи хим. состава"},
    {RequestSlot::System, 'y', u"системных параметров"},
    {RequestSlot::Daily, 'd', u"суточных"},
    {RequestSlot::Operative, 'h', u"оперативных"},
    {RequestSlot::Alarms, 'a', u"аварий"},
    {RequestSlot::Interventions, 'u', u"вмешательств"},
    {RequestSlot::Hourly, 'r', u"часовых"},
    {RequestSlot::Cycle, 'k', u"цикловых"},
    {RequestSlot::DailyAlarms, 'L', u"суточных аварийных"},
}};

using GasMode = RequestItem::GasMode;
// The position is the item number less 1, so the order must match the menu. Items 3 and 5 share
// the Static slot and differ in the gas mode: 3 clears it, 5 sets it. GasWrite has no item, since
// queueGasWrite fills that slot.
constexpr std::array<RequestItem, 12> kItems{{
    {RequestSlot::Ident, u"Постановка в очередь запроса идентификатора...", GasMode::Keep},
    {RequestSlot::Instant, u"Постановка в очередь запроса мгновенных...", GasMode::Keep},
    {RequestSlot::Static, u"Постановка в очередь запроса стат. параметров...", GasMode::Clear},
    {RequestSlot::System, u"Постановка в очередь запроса системных параиетров...", GasMode::Keep},
    {RequestSlot::Static, u"Постановка в очередь запроса чтения хим. состава...", GasMode::Set},
    {RequestSlot::Daily, u"Постановка в очередь запроса суточных...", GasMode::Keep},
    {RequestSlot::Operative, u"Постановка в очередь запроса оперативных...", GasMode::Keep},
    {RequestSlot::Alarms, u"Постановка в очередь запроса аварий...", GasMode::Keep},
    {RequestSlot::Interventions, u"Постановка в очередь запроса вмешательств...", GasMode::Keep},
    {RequestSlot::Hourly, u"Постановка в очередь запроса часовых...", GasMode::Keep},
    {RequestSlot::Cycle, u"Постановка в очередь запроса цикловых...", GasMode::Keep},
    {RequestSlot::DailyAlarms, u"Постановка в очередь запроса суточных аварийных...", GasMode::Keep},
}};

// A tick never waits for the other program: the next one comes a second later.
constexpr recordfile::HeldFile::Retry kTickRetry{1, 0ms};

// " выч.21 тр.3" for the key 213 of a mark.
QString pipeText(int slotValue)
{
    // The state mark sits above the key's bits and has to be masked off before the key is split.
    const int key = slotValue & slotvalue::KeyBits;
    return QStringLiteral(" выч.%1 тр.%2").arg(key / 10).arg(key % 10);
}

} // namespace

std::span<const RequestSlotInfo> requestSlots()
{
    return kSlotsInTickOrder;
}

const RequestItem &requestItem(int item)
{
    // at() throws std::out_of_range for a number outside 1 to 12; 0 wraps to a huge index and is
    // caught as well.
    return kItems.at(std::size_t(item - 1));
}

std::optional<GasParameters> readGasParameters(const tables::Database &varpel, int pipeKey)
{
    try {
        if (!varpel.exists(QStringLiteral("stat")))
            return std::nullopt;
        tables::Table stat = varpel.open(QStringLiteral("stat"));
        if (!stat.locate("N_QorNit", pipeKey))
            return std::nullopt;
        return GasParameters{stat.field("Plotn").asDouble(), stat.field("Co2").asDouble(),
                             stat.field("No2").asDouble(), stat.field("AtPres").asDouble()};
    } catch (const tables::Error &error) {
        // A read error is logged and gives the same empty result as a missing row, so the caller
        // cannot tell them apart.
        qCWarning(lcViewer).noquote() << "the gas parameters of pipe" << pipeKey << "are not read:" << error.what();
        return std::nullopt;
    }
}

PollRequests::PollRequests(RequestReport &report, recordfile::HeldFile::Retry clickRetry)
    : report_(report), clickRetry_(clickRetry)
{
}

void PollRequests::requestItemClicked(int item, int pipeKey)
{
    const RequestItem &clicked = requestItem(item);
    // Shown before the attempt, so that a refusal from QueuePollRequest comes later and is the
    // text that remains.
    report_.showRequestStatus(QString::fromUtf16(clicked.queuingText));
    // The mode changes even when the request is then refused. Keep leaves it as the last Set or
    // Clear item put it.
    if (clicked.gasMode != GasMode::Keep)
        GasWriteMode = clicked.gasMode == GasMode::Set;
    QueuePollRequest(clicked.slot, pipeKey);
}

// The marks carry 12 bits of the key: a larger key would come back as another pipe.
bool PollRequests::pipeKeyFits(int pipeKey)
{
    // 0 is refused too: in a slot it means free, so such a request would be lost.
    if (pipeKey >= 1 && pipeKey <= slotvalue::KeyBits)
        return true;
    report_.showRequestStatus(QString::fromUtf16(kPipeKeyTooLarge).arg(pipeKey));
    return false;
}

void PollRequests::setStore(std::shared_ptr<const RequestStore> store, QString computer)
{
    store_ = std::move(store);
    computer_ = std::move(computer);
}

bool PollRequests::changeRecord(const std::function<bool(TPollRequestRecord &)> &change)
{
    try {
        return store_->change(computer_, clickRetry_, change);
    } catch (const recordfile::RecordFileError &error) {
        qCWarning(lcViewer).noquote() << "the request record is left alone:" << error.what();
        // A record held by another program gets its own text, as the click can simply be repeated;
        // other failures are reported as an unusable file.
        report_.showRequestStatus(QString::fromUtf16(error.held() ? kFileHeld : kFileUnusable));
        return false;
    }
}

void PollRequests::QueuePollRequest(RequestSlot slot, int pipeKey)
{
    if (!pipeKeyFits(pipeKey))
        return;
    changeRecord([&](TPollRequestRecord &record) {
        const int value = record.slot(slot);
        // A nonzero value up to Done is a request still under way, either a bare key or a queued
        // mark. A done or failed mark lies above Done and may be overwritten, in which case its
        // outcome is not reported if no tick has taken it yet.
        if (value != 0 && value <= slotvalue::Done) {
            report_.showRequestStatus(QString::fromUtf16(kPreviousPending));
            return false;
        }
        // The bare key carries no mark, so ticks say nothing about this slot until the transfer
        // program marks it.
        record.setSlot(slot, std::uint16_t(pipeKey));
        return true;
    });
}

PollRequests::Tick PollRequests::TimeReqTimer()
{
    // What the pass reports is told once the record is written and let go: a view run
    // again may wait in a dialog.
    class Collected : public RequestReport {
      public:
        void showRequestStatus(const QString &text) override
        {
            // The text is captured by value, because the call runs after the pass, when the
            // referenced string is gone.
            reports.emplace_back([text](RequestReport &to) { to.showRequestStatus(text); });
        }
        void requestDataRead(char kind, int pipeKey) override
        {
            reports.emplace_back([kind, pipeKey](RequestReport &to) { to.requestDataRead(kind, pipeKey); });
        }
        // Texts and data notices share one list, so they are replayed in the order in which the
        // slots produced them.
        std::vector<std::function<void(RequestReport &)>> reports;
    };

    Collected collected;
    bool gasParametersRead = false;
    try {
        store_->change(computer_, kTickRetry, [&](TPollRequestRecord &record) {
            for (const RequestSlotInfo &slot : requestSlots()) {
                ShowRequestState(record, slot, collected);
                // Has to be tested right after the Static slot: the next ShowRequestState call
                // resets StaticSlotFinished, and after the loop it speaks only for the last slot.
                if (slot.slot == RequestSlot::Static && StaticSlotFinished && GasWriteMode)
                    gasParametersRead = true;
            }
            return true;
        });
    } catch (const recordfile::RecordFileError &error) {
        // A tick finds the record held now and then: the next one takes it.
        if (!error.held())
            qCWarning(lcViewer).noquote() << "the request states are not taken:" << error.what();
        // Leaves before the replay, so nothing collected in a failed pass reaches the window.
        return Tick::Skipped;
    }
    for (const auto &report : collected.reports)
        report(report_);
    return gasParametersRead ? Tick::GasParametersRead : Tick::Reported;
}

void PollRequests::ShowRequestState(TPollRequestRecord &record, const RequestSlotInfo &slot, RequestReport &report)
{
    // Reset for each slot, so that one finished request is not taken for the next slot's.
    StaticSlotFinished = false;
    const int value = record.slot(slot.slot);
    const QString name = QString::fromUtf16(slot.name) + pipeText(value);
    // The state is the range the value falls in, and the key is what lies above the bound: Queued
    // + 213 is queued, Done + 213 done, Failed + 213 failed, all for key 213. Keys start at 1, so
    // the bounds themselves do not occur. A queued slot is left as it is and reported again at
    // each tick.
    if (value > slotvalue::Queued && value < slotvalue::Done) {
        report.showRequestStatus(QStringLiteral("Запрос ") + name + QStringLiteral(" поставлен в очередь"));
    } else if (value > slotvalue::Done && value < slotvalue::Failed) {
        // The mode applies to whichever slot is done, not just to Static and GasWrite: while it is
        // set, no view is run again.
        if (GasWriteMode) {
            report.showRequestStatus(QStringLiteral("Запрос ") + name + QStringLiteral(" успешно завершен"));
        } else {
            report.showRequestStatus(QStringLiteral("Данные запроса ") + name + QStringLiteral(" считаны"));
            report.requestDataRead(slot.kind, value & slotvalue::KeyBits);
        }
        // Frees the slot for the next click and keeps the next tick from reporting the same end
        // twice.
        record.setSlot(slot.slot, 0);
        // Set for any slot that is done, despite the name; TimeReqTimer narrows it to Static.
        StaticSlotFinished = true;
    } else if (value > slotvalue::Failed) {
        report.showRequestStatus((GasWriteMode ? QStringLiteral("Ошибка выполнения запроса ")
                                                : QStringLiteral("Ошибка чтения данных запроса ")) +
                                  name);
        // A failure also frees the slot but leaves StaticSlotFinished false, so a failed static
        // read does not yield GasParametersRead.
        record.setSlot(slot.slot, 0);
    }
}

void PollRequests::clearSlots()
{
    // Requests still under way are dropped without a report. If the record cannot be changed,
    // changeRecord shows why and the slots stay as they were.
    changeRecord([](TPollRequestRecord &record) {
        for (const RequestSlotInfo &slot : requestSlots())
            record.setSlot(slot.slot, 0);
        return true;
    });
}

void PollRequests::queueGasWrite(const GasParameters &values, int pipeKey)
{
    if (!pipeKeyFits(pipeKey))
        return;
    // The values and the key go into one change, so the key is not stored beside an earlier
    // write's values. The slot's old content is not checked, unlike in QueuePollRequest: a second
    // write replaces a pending one.
    const bool written = changeRecord([&](TPollRequestRecord &record) {
        record.setValue(RequestValue::Density, float(values.density));
        record.setValue(RequestValue::CO2, float(values.co2));
        record.setValue(RequestValue::N2, float(values.n2));
        record.setValue(RequestValue::AtmPressure, float(values.atmPressure));
        record.setSlot(RequestSlot::GasWrite, std::uint16_t(pipeKey));
        return true;
    });
    // Shown only after success; after a failure it would cover the reason that changeRecord has
    // just put in the same panel.
    if (written)
        report_.showRequestStatus(QString::fromUtf16(kGasWriteQueuing));
}

} // namespace qm::viewer
