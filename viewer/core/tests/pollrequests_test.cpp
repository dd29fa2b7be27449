// Poll requests against the request record of a temporary base folder, as a file or
// as rows on the table server: what a click and a tick do for each slot state, that
// only the changed slots and values are written, and what the viewer does while the
// other program holds the record.
#include "viewer/core/lifecycle.h"
#include "viewer/core/pollrequests.h"
#include "viewer/core/tests/requeststoresupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

using namespace std::chrono_literals;

// The value of a slot is also its byte offset in the record, which the helpers below rely on. The
// order here is not quite the one in which the timer reports: there GasWrite comes before System.
constexpr RequestSlot kAllSlots[] = {
    RequestSlot::Ident,  RequestSlot::Instant,   RequestSlot::Static,        RequestSlot::System,
    RequestSlot::GasWrite, RequestSlot::Daily,   RequestSlot::Operative,     RequestSlot::Alarms,
    RequestSlot::Interventions, RequestSlot::Hourly, RequestSlot::Cycle,     RequestSlot::DailyAlarms,
};

const QString kComputer = QStringLiteral("COMP7");

// A record of the other program: its bytes outside the slots as given, the slots as given.
QByteArray recordWith(std::initializer_list<std::pair<RequestSlot, int>> slotValues)
{
    // The filler makes a stray write visible, since the tests compare the whole record. The slots
    // are then zeroed, because zero means an empty slot and the filler would read as a request.
    QByteArray bytes(TPollRequestRecord::kSize, test::kOtherBytes);
    for (const RequestSlot slot : kAllSlots)
        bytes.replace(int(slot), 2, QByteArray(2, '\0'));
    for (const auto &[slot, value] : slotValues) {
        // A slot is two bytes, the low one first: 0x30D5 is stored as D5 30.
        bytes[int(slot)] = char(value & 0xFF);
        bytes[int(slot) + 1] = char(value >> 8);
    }
    return bytes;
}

// Keeps the texts and the reruns in the order they arrive, so a test can check the sequence as
// well as the content. A test that goes through several steps clears it in between.
struct Recorded : RequestReport {
    void showRequestStatus(const QString &text) override { texts.append(text); }
    void requestDataRead(char kind, int pipeKey) override { reruns.append({kind, pipeKey}); }
    void clear()
    {
        texts.clear();
        reruns.clear();
    }
    QStringList texts;
    QList<std::pair<char, int>> reruns;
};

// The report stands before the requests object, which takes it in its constructor, since members
// are built in the order of declaration. The helpers write and read the record through the store
// directly, so they play the other program and do not depend on the code under test.
class ViewerPollRequests : public ::testing::Test {
  protected:
    void SetUp() override { requests.setStore(records.store, kComputer); }
    void write(const QByteArray &bytes) const { records.write(kComputer, bytes); }
    QByteArray contents() const { return records.record(kComputer); }

    test::TestRequestStore records;
    Recorded report;
    PollRequests requests{report, {3, 10ms}};
};

TEST_F(ViewerPollRequests, AClickAndATickForEachStateOfTheSlot)
{
    constexpr char kPending[] = "Не обработан предыдущий запрос.";
    constexpr char kQueued[] = "Запрос стат. параметров выч.21 тр.3 поставлен в очередь";
    struct Case {
        int slot;
        bool gasWriteMode;
        const char *clickText; // null: the request is written over the slot
        const char *tickText;  // null: the tick shows nothing
        bool tickFrees;
        bool rerun;
    };
    // The upper four bits of a slot are its mark and the lower twelve the key of the pipe: 0x30D5
    // is mark 3 with key 0xD5, which is 213 and is shown as 21 and 3. Marks 1 and 2 read as
    // queued, 3 as done and 8 as failed. A request without a mark has not been taken up yet, so
    // the tick is silent about it, and a mark with key 0 is never reported or freed.
    const Case cases[] = {
        {0, false, nullptr, nullptr, false, false},
        {1, false, kPending, nullptr, false, false},
        {0x1000, false, kPending, nullptr, false, false},
        {0x1001, false, kPending, "Запрос стат. параметров выч.0 тр.1 поставлен в очередь", false, false},
        {0x10D5, false, kPending, kQueued, false, false},
        {0x2FFF, false, kPending, "Запрос стат. параметров выч.409 тр.5 поставлен в очередь", false, false},
        {0x3000, false, kPending, nullptr, false, false},
        {0x30D5, false, nullptr, "Данные запроса стат. параметров выч.21 тр.3 считаны", true, true},
        {0x30D5, true, nullptr, "Запрос стат. параметров выч.21 тр.3 успешно завершен", true, false},
        {0x8000, false, nullptr, nullptr, false, false},
        {0x80D5, false, nullptr, "Ошибка чтения данных запроса стат. параметров выч.21 тр.3", true, false},
        {0x80D5, true, nullptr, "Ошибка выполнения запроса стат. параметров выч.21 тр.3", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("slot %1, gas write %2").arg(c.slot, 0, 16).arg(c.gasWriteMode).toStdString());
        // One requests object serves the whole table, so the mode is set anew for each case.
        requests.GasWriteMode = c.gasWriteMode;
        const QByteArray before = recordWith({{RequestSlot::Static, c.slot}});

        write(before);
        report.clear();
        requests.QueuePollRequest(RequestSlot::Static, 213);
        EXPECT_EQ(report.texts, c.clickText ? QStringList{QString::fromUtf8(c.clickText)} : QStringList{});
        // A refused click leaves the record byte for byte as it was. An accepted one puts the bare
        // key 213 over the slot, without a mark, and touches nothing else.
        EXPECT_EQ(contents(), c.clickText ? before : recordWith({{RequestSlot::Static, 213}}));

        // The click may have replaced the slot, so the record is put back before the tick is tried
        // on the same state.
        write(before);
        report.clear();
        // One combination ends the tick differently: static parameters read successfully in
        // gas-write mode. The caller learns from the result that the write can follow, and no
        // rerun is reported.
        const bool gasParametersRead = c.gasWriteMode && c.slot == 0x30D5;
        EXPECT_EQ(requests.TimeReqTimer(),
                  gasParametersRead ? PollRequests::Tick::GasParametersRead : PollRequests::Tick::Reported);
        EXPECT_EQ(report.texts, c.tickText ? QStringList{QString::fromUtf8(c.tickText)} : QStringList{});
        EXPECT_EQ(contents(), c.tickFrees ? recordWith({}) : before);
        using Reruns = QList<std::pair<char, int>>;
        // A rerun is due only for a finished read outside gas-write mode. It carries the key
        // without its mark, 213 and not 0x30D5.
        EXPECT_EQ(report.reruns, (c.rerun ? Reruns{{'s', 213}} : Reruns{}));
    }
}

TEST_F(ViewerPollRequests, EverySlotReportsItsKindInTheTimersOrder)
{
    QByteArray all = recordWith({});
    for (int at = 0; at < 12; ++at) {
        // Every slot is marked done with a key of its own, 100 to 111 in the order of the array,
        // so a key in the report tells which slot it came from.
        const int key = 0x3000 + 100 + at;
        all[int(kAllSlots[at])] = char(key & 0xFF);
        all[int(kAllSlots[at]) + 1] = char(key >> 8);
    }
    write(all);
    requests.TimeReqTimer();
    // 104 stands before 103 because the gas write is reported ahead of the system parameters. That
    // makes it the fourth text too, with key 104 shown as 10 and 4.
    const QList<std::pair<char, int>> expected = {{'i', 100}, {'c', 101}, {'s', 102}, {'w', 104}, {'y', 103},
                                                  {'d', 105}, {'h', 106}, {'a', 107}, {'u', 108}, {'r', 109},
                                                  {'k', 110}, {'L', 111}};
    EXPECT_EQ(report.reruns, expected);
    EXPECT_EQ(report.texts.at(3), QStringLiteral("Данные запроса записи хим. состава выч.10 тр.4 считаны"));
    // A single tick reports and frees all twelve slots.
    EXPECT_EQ(contents(), recordWith({}));
}

TEST_F(ViewerPollRequests, TheItemsQueueTheirSlotsAndSwitchTheGasWriteMode)
{
    write(recordWith({}));
    // Item 5 does not queue the gas write itself. It switches the mode on and queues the static
    // parameters, which have to be read first, and this is why the next click finds their slot
    // taken.
    requests.requestItemClicked(5, 213);
    EXPECT_TRUE(requests.GasWriteMode);
    EXPECT_EQ(report.texts, QStringList{QStringLiteral("Постановка в очередь запроса чтения хим. состава...")});
    // The request is refused because the slot still holds 213, yet the mode is switched off all
    // the same.
    requests.requestItemClicked(3, 213);
    EXPECT_FALSE(requests.GasWriteMode) << "\"Статические\" ends the gas-write mode";
    EXPECT_EQ(report.texts.mid(1), (QStringList{QStringLiteral("Постановка в очередь запроса стат. параметров..."),
                                                QStringLiteral("Не обработан предыдущий запрос.")}))
        << "clicked twice before the other program reacts";
    requests.requestItemClicked(4, 213);
    // 4095 is 0xFFF, the largest key that fits below the mark.
    requests.requestItemClicked(12, 4095);
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Static, 213}, {RequestSlot::System, 213},
                                      {RequestSlot::DailyAlarms, 4095}}));

    // 4096 is 0x1000 and would read as a queued mark with key 0, while 0 could not be told from an
    // empty slot.
    for (const int key : {4096, 0}) {
        report.clear();
        requests.requestItemClicked(1, key);
        EXPECT_EQ(report.texts.last(),
                  QStringLiteral("Ключ трубопровода %1 вне диапазона 1..4095: запрос не поставлен в очередь.").arg(key));
    }
    EXPECT_EQ(contents(), recordWith({{RequestSlot::Static, 213}, {RequestSlot::System, 213},
                                      {RequestSlot::DailyAlarms, 4095}}))
        << "a key the marks cannot carry is not written";
}

TEST_F(ViewerPollRequests, TheGasWriteFollowsTheStaticParametersInAPassOfItsOwn)
{
    requests.GasWriteMode = true;
    // The first pass ends in success and asks the caller to go on with the write. The second finds
    // the read failed and frees the slot, so no static request is left in the record that the gas
    // write is compared with.
    write(recordWith({{RequestSlot::Static, 0x30D5}}));
    EXPECT_EQ(requests.TimeReqTimer(), PollRequests::Tick::GasParametersRead);
    write(recordWith({{RequestSlot::Static, 0x80D5}}));
    EXPECT_EQ(requests.TimeReqTimer(), PollRequests::Tick::Reported) << "failed: nothing to write";

    report.clear();
    requests.queueGasWrite({0.6875, 1.25, 2.5, 750.5}, 213);
    QByteArray expected = recordWith({{RequestSlot::GasWrite, 213}});
    // The four values are stored as 32-bit floats, low byte first: 0.6875 is 0x3F300000 and so 00
    // 00 30 3F. The fourth stands at 42, not straight after the third, and the bytes from 34 to 41
    // must keep their filler.
    expected.replace(22, 4, QByteArray::fromHex("0000303F")).replace(26, 4, QByteArray::fromHex("0000A03F"));
    expected.replace(30, 4, QByteArray::fromHex("00002040")).replace(42, 4, QByteArray::fromHex("00A03B44"));
    EXPECT_EQ(contents().toHex(' '), expected.toHex(' '));
    EXPECT_EQ(report.texts, QStringList{QStringLiteral("Постановка в очередь запроса записи хим. состава...")});
}

TEST_F(ViewerPollRequests, WhileTheOtherProgramHoldsTheRecordATickSkipsAndAClickSaysSo)
{
    const QByteArray before = recordWith({{RequestSlot::Daily, 0x30D5}});
    write(before);
    // Another program with a store of its own over the same record.
    const auto other = RequestStore::of(records.base.path(), tables::test::onBackend());
    // The hold lasts as long as this object, so both the tick and the click below meet a record
    // that stays taken.
    std::unique_ptr<RequestStore::Held> held = other->hold(kComputer, {});
    QElapsedTimer took;
    took.start();
    EXPECT_EQ(requests.TimeReqTimer(), PollRequests::Tick::Skipped);
    requests.QueuePollRequest(RequestSlot::Ident, 51);
    // Three tries with 10 ms between them take far less than the second allowed here, which leaves
    // room for a slow machine.
    EXPECT_LT(took.elapsed(), 1000) << "neither waits longer than its bounded tries";
    // The tick adds no text of its own, since it comes round again. The click has to speak,
    // because its request is lost.
    EXPECT_EQ(report.texts,
              QStringList{QStringLiteral("Файл запросов занят другой программой: запрос не поставлен в очередь.")});
    EXPECT_TRUE(report.reruns.isEmpty());
    // Once the record is free, it still holds the finished daily request, so the skipped tick has
    // lost nothing and a later one can report it.
    held.reset();
    EXPECT_EQ(contents(), before);
}

TEST_F(ViewerPollRequests, TheStartClearsTheRecordOrGoesOnWithoutAHeldOne)
{
    // The record holds a finished request, a queued one and a value of 1.0, so the clearing is
    // tried on the slots, the values and the filler at once.
    QByteArray old = recordWith({{RequestSlot::Static, 0x30D5}, {RequestSlot::GasWrite, 0x1033}});
    old.replace(int(RequestValue::N2), 4, QByteArray::fromHex("0000803F"));
    write(old);
    ASSERT_TRUE(clearRequestRecord(*records.store, kComputer, {}));
    EXPECT_EQ(contents(), QByteArray(TPollRequestRecord::kSize, '\0')) << "the other program's bytes too";
    // The record is emptied but not removed: the computer is still listed.
    EXPECT_EQ(records.store->computers(), QStringList{kComputer});

    const auto other = RequestStore::of(records.base.path(), tables::test::onBackend());
    const std::unique_ptr<RequestStore::Held> held = other->hold(kComputer, {});
    // With the record held elsewhere the clearing gives up after its tries and returns false, so
    // the start is not blocked.
    EXPECT_FALSE(clearRequestRecord(*records.store, kComputer, {3, 10ms}));
}

} // namespace
} // namespace qm::viewer
