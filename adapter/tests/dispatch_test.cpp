// The dispatch table row by row, through the message layer: which decoder gets the
// records of each letter, family, firmware and board, in which record size and
// table; and that every row's walk reads inside its records.
#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/volumerule.h"
#include "adapter/tests/intakesupport.h"
#include "common/device.h"
#include "common/messages.h"

#include <set>
#include <string>

namespace qm::adapter::test {
namespace {

// What one decode call looked like from the decoder's side. The dispatch test compares these three
// values with the expected ones of its case.
struct Call {
    std::string decoder;
    qsizetype recordSize;
    QString table;
};

// Notes each call and writes nothing.
class Spy : public Decoder {
  public:
    // The vector is held by reference, so all spies of a fixture write into one list and the calls
    // stay in the order they were made, whichever decoder got them.
    Spy(std::string name, std::vector<Call> &calls) : name_(std::move(name)), calls_(calls) {}
    // The smallest useful claim: a record of one byte or more satisfies it, so the spy's own needs
    // do not decide whether a record reaches it.
    int bytesRead(const PacketContext &) const override { return 1; }
    void decode(PacketContext &, const RecordCursor &record, PacketTables &tables) override
    {
        // Only the main table's name is taken. No row is added, so the cases do not fill the
        // tables with records.
        calls_.push_back({name_, record.size(), tables.main().name()});
    }

  private:
    std::string name_;
    std::vector<Call> &calls_;
};

// A packet of a pipe whose ident row (or, for 'i' and 'I', whose section) tells
// family, firmware and board; the decoder expected, its record size (0: the whole
// packet) and table. No decoder: the letter stores nothing for that device.
struct Case {
    // The defaults describe a Mirelda device with firmware 30 and board 5, and a row of kCases
    // names only what differs. Designated initializers must follow the order of these members, so
    // moving a member means reordering the rows that name it.
    char letter;
    int family = 2;
    int fw = 30;
    int board = 5;
    const char *type = "mirelda";
    // Reaches the adapter through the ini section of the computer, unlike b163, algoritm and
    // rasch, which go into the ident row.
    int b65 = 0;
    int b163 = 0;
    int algoritm = 0;
    int rasch = 0;
    std::uint32_t hint = 0; // 1: Cosvari records with density input
    // Used only where size is 0. The two statCVN cases differ in nothing else: 23 bytes must reach
    // statCVNC and 30 bytes statCVN.
    int length = 30;        // of a whole-packet record
    const char *decoder = nullptr;
    // With a size, the test sends two records of it in one packet and expects two calls. With 0 it
    // sends one packet of `length` bytes and expects a single call.
    int size = 0;
    const char *table = nullptr;
};

// clang-format off
const Case kCases[] = {
    {.letter = 'A', .family = 4, .fw = 5, .decoder = "alarmPelmark", .size = 22, .table = "diag23"},
    {.letter = 'A', .family = 4, .fw = 4, .decoder = "alarmPelmark", .size = 21, .table = "diag23"},
    {.letter = 'D', .family = 4, .decoder = "nakoplPelmark", .size = 92, .table = "days23"},
    {.letter = 'H', .family = 4, .decoder = "nakoplPelmark", .size = 92, .table = "houp23"},
    {.letter = 'M', .family = 4, .decoder = "mgnovPelmark", .size = 91, .table = "mgnv23"},
    {.letter = 'U', .family = 4, .decoder = "vmeshPelmark", .size = 24, .table = "audi23"},
    {.letter = 'Q', .family = 4, .fw = 6, .decoder = "calibrPlcHDM", .size = 54, .table = "calibr23"},
    {.letter = 'Q', .family = 4, .fw = 5, .decoder = "calibrPelmark", .size = 10, .table = "calibr23"},
    {.letter = 'F', .decoder = "gasFXP", .size = 114, .table = "gasfxp"},
    {.letter = 'O', .decoder = "gasFXP", .table = "gasfxp"},
    {.letter = 'i', .type = "tarvenix", .decoder = "IdentTv", .table = "ident"},
    {.letter = 'i', .fw = 45, .type = "delvane", .decoder = "IdentDelv", .table = "ident"},
    {.letter = 'i', .fw = 45, .decoder = "Ident45", .table = "ident"},
    {.letter = 'I', .fw = 44, .type = "pendrel", .decoder = "IdentCorr", .table = "ident"},
    {.letter = 'i', .type = "cosvari", .decoder = "IdentCS", .table = "ident"},
    {.letter = 'I', .type = "Pelmark", .decoder = "Ident23", .table = "ident"},
    {.letter = 'i', .type = "pelmark", .decoder = "Ident23", .table = "ident"}, // types compare without case
    {.letter = 'i', .type = "other"}, // a type that names no family
    {.letter = 'f', .decoder = "channelLimits", .table = "ident"},
    {.letter = 'f', .family = 3, .decoder = "IdentCSP", .table = "ident"},
    {.letter = 'f', .family = 0},
    {.letter = 'S', .family = 1, .decoder = "sleepFlag", .table = "stat"},
    {.letter = 'y', .decoder = "periodAndContractHour", .table = "ident"},
    {.letter = 'S', .family = 4, .decoder = "contractHour", .table = "ident"},
    {.letter = 'y', .family = 0},
    {.letter = 's', .family = 0, .decoder = "statpar", .table = "stat"},
    {.letter = 's', .fw = 45, .algoritm = 8, .decoder = "stat45", .table = "stat"},
    {.letter = 's', .algoritm = 8, .rasch = 1, .decoder = "statsmes", .table = "stat"},
    {.letter = 's', .rasch = 1, .decoder = "statF5P", .table = "stat"},
    {.letter = 's', .decoder = "statkor", .table = "stat"},
    {.letter = 's', .family = 3, .length = 23, .decoder = "statCVNC", .table = "stat"},
    {.letter = 's', .family = 3, .length = 30, .decoder = "statCVN", .table = "stat"},
    {.letter = 'c', .family = 3, .decoder = "MgnovCS", .table = "mgnov"},
    {.letter = 'c', .family = 1, .decoder = "Mgnov", .table = "mgnov"},
    {.letter = 'm', .decoder = "ShortMgn", .table = "mgnov"},
    {.letter = 'a', .family = 0, .decoder = "avarija", .size = 13, .table = "avar"},
    {.letter = 'a', .fw = 45, .decoder = "avar45", .size = 14, .table = "avar"},
    {.letter = 'a', .type = "delvane", .decoder = "avar45", .size = 14, .table = "avar"},
    {.letter = 'a', .decoder = "avarija", .size = 13, .table = "avar"},
    {.letter = 'a', .family = 3, .decoder = "avarCS", .size = 13, .table = "avar"},
    {.letter = 'a', .family = 4},
    {.letter = 'b', .decoder = "BezopArch", .size = 20, .table = "bezop"},
    {.letter = 'u', .decoder = "vmeshat", .size = 16, .table = "vmesh"},
    {.letter = 'd', .family = 0, .decoder = "Sytki", .size = 27, .table = "sutki"},
    {.letter = 'd', .family = 1, .decoder = "Sytki", .size = 27, .table = "sutki"},
    {.letter = 'd', .type = "delvane", .decoder = "SytkiDelv", .size = 30, .table = "sutki"},
    {.letter = 'd', .type = "Delvane", .decoder = "SytkiDelv", .size = 30, .table = "sutki"},
    {.letter = 'd', .fw = 40, .type = "delvane", .decoder = "Sytki38", .size = 54, .table = "sut38"},
    {.letter = 'd', .fw = 37, .board = 21, .type = "delvane", .decoder = "Sytki3721", .size = 61, .table = "sut38"},
    {.letter = 'd', .fw = 40, .board = 28, .type = "delvane"},
    {.letter = 'd', .fw = 45, .decoder = "Sytki45", .size = 54, .table = "sut38"},
    {.letter = 'd', .fw = 45, .board = 27, .decoder = "SytkiF7", .size = 113, .table = "sutki"},
    {.letter = 'd', .fw = 45, .board = 26, .decoder = "Sytki45", .size = 54, .table = "sutki"},
    {.letter = 'd', .fw = 37, .board = 21, .b65 = 0x10, .decoder = "Sytki3721_1", .size = 61, .table = "sut38"},
    {.letter = 'd', .fw = 37, .board = 21, .b65 = 0xEF, .decoder = "Sytki3721", .size = 61, .table = "sut38"},
    {.letter = 'd', .fw = 37, .board = 26, .b163 = 2, .decoder = "SytkiF6", .size = 45, .table = "sutki"},
    {.letter = 'd', .fw = 37, .board = 29, .b163 = 6, .decoder = "SytkiF7", .size = 113, .table = "sutki"},
    {.letter = 'd', .fw = 40, .decoder = "Sytki38", .size = 54, .table = "sut38"},
    {.letter = 'd', .fw = 40, .board = 27, .decoder = "SytkiF7", .size = 113, .table = "sutki"},
    {.letter = 'd', .fw = 40, .board = 28},
    {.letter = 'd', .fw = 36, .board = 26},
    {.letter = 'd', .fw = 36, .decoder = "SytkiCorr", .size = 29, .table = "sutki"},
    {.letter = 'd', .fw = 37, .decoder = "SytkiCorr", .size = 29, .table = "sutki"},
    {.letter = 'd', .family = 3, .fw = 5, .hint = 1, .decoder = "SytkiCSPL", .size = 23, .table = "sutki"},
    {.letter = 'd', .family = 3, .fw = 31, .decoder = "SytkiCS", .size = 19, .table = "sutki"},
    {.letter = 'd', .family = 3, .fw = 7, .hint = 1, .decoder = "SytkiDRPL", .size = 31, .table = "sutki"},
    {.letter = 'd', .family = 3, .fw = 30, .decoder = "SytkiDR", .size = 23, .table = "sutki"},
    {.letter = 'd', .family = 4},
    {.letter = 'h', .family = 1, .decoder = "hour", .size = 29, .table = "hour1"},
    {.letter = 'h', .fw = 45, .decoder = "hour45", .size = 26, .table = "hour1"},
    {.letter = 'h', .fw = 45, .type = "delvane", .decoder = "hour45", .size = 26, .table = "hour1"},
    {.letter = 'h', .fw = 44, .board = 27, .type = "delvane", .decoder = "hourAga8", .size = 37, .table = "hour1"},
    {.letter = 'h', .decoder = "hourCorr", .size = 29, .table = "hour1"},
    {.letter = 'h', .board = 26, .decoder = "hourAga8", .size = 37, .table = "hour1"},
    {.letter = 'h', .family = 3, .fw = 40, .hint = 1, .decoder = "hourCVNPL", .size = 26, .table = "hour1"},
    {.letter = 'h', .family = 3, .fw = 6, .decoder = "hourCVN", .size = 22, .table = "hour1"},
    {.letter = 'h', .family = 3, .fw = 20, .hint = 1, .decoder = "hourDRPL", .size = 34, .table = "hour1"},
    {.letter = 'h', .family = 3, .fw = 20, .decoder = "hourDR", .size = 26, .table = "hour1"},
    {.letter = 'r', .fw = 45, .board = 27, .decoder = "RourFormat4", .size = 45, .table = "rour"},
    {.letter = 'r', .fw = 44, .board = 26, .decoder = "RourFormat3", .size = 37, .table = "rour"},
    {.letter = 'r', .fw = 45, .decoder = "Rour45", .size = 30, .table = "rour"},
    {.letter = 'r', .fw = 45, .type = "delvane", .decoder = "Rour45", .size = 30, .table = "rour"},
    {.letter = 'r', .fw = 37, .board = 21, .type = "delvane", .decoder = "hourCorr", .size = 29, .table = "rour"},
    {.letter = 'r', .decoder = "hourCorr", .size = 29, .table = "rour"},
    {.letter = 'r', .family = 3, .fw = 5, .hint = 1, .decoder = "RourCVNPL", .size = 25, .table = "rour"},
    {.letter = 'r', .family = 3, .fw = 5, .decoder = "RourCVN", .size = 21, .table = "rour"},
    {.letter = 'r', .family = 3, .fw = 8, .hint = 1, .decoder = "RourDRPL", .size = 33, .table = "rour"},
    {.letter = 'r', .family = 3, .fw = 8, .decoder = "RourDR", .size = 25, .table = "rour"},
    {.letter = 'r', .family = 0},
    {.letter = 'k', .decoder = "hourCorr", .size = 29, .table = "cykl"},
    {.letter = 'k', .family = 3, .fw = 40, .hint = 1, .decoder = "hourCVNPL", .size = 27, .table = "cykl"},
    {.letter = 'k', .family = 3, .fw = 40, .decoder = "hourCVN", .size = 23, .table = "cykl"},
    {.letter = 'k', .family = 3, .hint = 1, .decoder = "hourDRPL", .size = 35, .table = "cykl"},
    {.letter = 'k', .family = 3, .decoder = "hourDR", .size = 27, .table = "cykl"},
    {.letter = 'k', .family = 1},
    {.letter = 'p', .fw = 44, .type = "delvane", .decoder = "Month18", .size = 30, .table = "month"},
    {.letter = 'p', .fw = 45, .type = "delvane", .decoder = "Month45", .size = 22, .table = "month"},
    {.letter = 'p', .fw = 44, .decoder = "Month", .size = 29, .table = "month"},
    {.letter = 'p', .fw = 45, .decoder = "Month45", .size = 22, .table = "month"},
    {.letter = 'L', .fw = 35, .type = "delvane", .decoder = "Day_alarm", .size = 30, .table = "sutavar"},
    {.letter = 'L', .fw = 35, .decoder = "Day_alarm", .size = 29, .table = "sutavar"},
    {.letter = 'L', .fw = 36, .decoder = "Day_alarm36", .size = 80, .table = "sutavar36"},
    {.letter = 'L', .fw = 37, .decoder = "Day_alarm36", .size = 80, .table = "sutavar36"},
    {.letter = 'L', .fw = 38, .decoder = "Day_alarm38", .size = 46, .table = "sutavar38"},
    {.letter = 'L', .fw = 41, .decoder = "Day_alarm38", .size = 46, .table = "sutavar38"},
    {.letter = 'L', .fw = 37, .board = 28, .decoder = "Day_alarm38", .size = 46, .table = "sutavar38"},
    {.letter = 'L', .fw = 45, .decoder = "Day_alarm45", .size = 46, .table = "sutavar38"},
    {.letter = 'L', .family = 3, .decoder = "Day_alarmCS", .size = 27, .table = "sutavarCS"},
    {.letter = 'w'},
};
// clang-format on

QString describe(const Case &c)
{
    // Names the failing case in the trace. It leaves out b65, b163, algoritm, rasch, hint and
    // length, so some cases read alike: the 's' rows for statsmes, statF5P and statkor all give
    // family 2, firmware 30, board 5, type mirelda. The decoder names in the failure then tell
    // them apart.
    return QStringLiteral("'%1' family %2 fw %3 board %4 type %5")
        .arg(QChar::fromLatin1(c.letter))
        .arg(c.family)
        .arg(c.fw)
        .arg(c.board)
        .arg(QLatin1StringView(c.type));
}

// Replaces every decoder the routes name by a Spy, so the real dispatch table chooses but nothing
// is decoded. A packet's way through the intake can then be judged from `calls` alone.
class Dispatch : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        // Names come from the routes themselves, so a new route needs no change here. A name used
        // by several routes, such as hourCorr for 'h', 'r' and 'k', is offered once for each of
        // them, and the spies do not differ in behaviour.
        for (const Route &route : routes()) {
            if (route.decoder)
                decoders.add(route.decoder, std::make_unique<Spy>(route.decoder, calls));
        }
    }

    // Computer 100 + i, run 1, for case i.
    void describeComputers() const
    {
        // One ini holds the sections of all cases. The computer number is the only link between a
        // section and its case, so this loop and the one in the test must count through kCases in
        // the same way: the first case is [qor100], the second [qor101].
        QByteArray ini;
        int i = 0;
        for (const Case &c : kCases) {
            // The family is not written here, since the ini knows only the type. Numbers go in as
            // decimals, so a b65 of 0x10 is written as 16.
            ini += QStringLiteral("[qor%1]\ntype=%2\nb65=%3\nnVersPO=%4\nnPlat=%5\n")
                       .arg(100 + i++)
                       .arg(QLatin1StringView(c.type))
                       .arg(c.b65)
                       .arg(c.fw)
                       .arg(c.board)
                       .toLatin1();
        }
        // Written once for all cases, before the first packet is sent.
        writeOmbrel(ini);
    }

    // Belongs to the fixture because the spies keep a reference to it. The test empties it before
    // each packet.
    std::vector<Call> calls;
};

// Sends one packet for each case from a computer of its own, so that the ident row of one case
// cannot decide the route of another. Each case checks the answer to the sender, the message to
// the viewer, and the calls the spies noted.
TEST_F(Dispatch, EachRowOfTheTableTakesItsPackets)
{
    // Has to come first: the packets below are routed by what these sections say about their
    // computers.
    describeComputers();
    int i = 0;
    for (const Case &c : kCases) {
        const int number = 100 + i++;
        SCOPED_TRACE(describe(c).toStdString());
        // Ident packets get no ident row beforehand, so their route has to follow from the
        // section's type and firmware alone.
        if (c.letter != 'i' && c.letter != 'I') {
            // The key is computer times 10 plus run, so the first case is pipe 1001. Firmware is
            // stored times ten with a further digit, 45 as 453, and the digit must not disturb the
            // choice; for family 3 the number is stored as it is. The board carries an added 1000
            // in the same way: board 5 is stored as 1005.
            putIdent(number * 10 + 1, {{QStringLiteral("TypeTV"), c.family},
                                       {QStringLiteral("TypDan"), c.family == 3 ? c.fw : c.fw * 10 + 3},
                                       {QStringLiteral("NPlat"), 1000 + c.board},
                                       {QStringLiteral("B163"), c.b163},
                                       {QStringLiteral("Algoritm"), c.algoritm},
                                       {QStringLiteral("Rasch"), c.rasch}});
        }
        // Records dated 2005-05-05 05:05:05 in every layout, two of them.
        const QByteArray data = c.size ? QByteArray(2 * c.size, '\x05') : QByteArray(c.length, '\x85');
        // Both lists still hold what the previous case left, and the counts below are exact.
        calls.clear();
        viewer->received.clear();

        const std::int32_t answer = sendPacket(c.letter, 1, number, data, c.hint);
        // The viewer's message is posted rather than delivered during the call, so the queue has
        // to be pumped before `received` is read.
        pumpPosted();

        // A type that names no family is refused with kNotStored. This differs from a known device
        // whose letter has no decoder, which is answered with kStored although no decoder runs.
        if (QLatin1StringView(c.type) == QLatin1String("other")) {
            EXPECT_EQ(answer, PacketIntake::kNotStored);
            EXPECT_TRUE(calls.empty());
            continue;
        }
        EXPECT_EQ(answer, PacketIntake::kStored);
        // An ASSERT because the next lines index the first message. When it fails the whole test
        // ends, and the cases after this one are not tried.
        ASSERT_EQ(viewer->received.size(), 1u) << "the viewer hears of every packet handled";
        EXPECT_EQ(viewer->received[0].msg, WM_DATA_STORED);
        // The letter is added to 0x100, so 'd' (0x64) arrives as 0x164. The cast to an unsigned
        // byte keeps the sum right where char is signed.
        EXPECT_EQ(viewer->received[0].wParam, 0x100u + std::uint8_t(c.letter));
        EXPECT_EQ(viewer->received[0].lParam, std::uint32_t(number));
        // The message may use calls.front() because it is evaluated only when the expectation
        // fails, and then there is at least one call.
        if (!c.decoder) {
            EXPECT_TRUE(calls.empty()) << calls.front().decoder;
            continue;
        }
        // A 27-byte record size sends 54 bytes and must give two calls. One call would mean that
        // the packet was not cut into records, or that a record was dropped.
        ASSERT_EQ(calls.size(), c.size ? 2u : 1u);
        for (const Call &call : calls) {
            EXPECT_EQ(call.decoder, c.decoder);
            // For a whole-packet decoder the record has to be as long as the packet itself.
            EXPECT_EQ(call.recordSize, c.size ? c.size : c.length);
            EXPECT_EQ(call.table, QLatin1StringView(c.table));
        }
    }
}

// Checks the table without sending packets, by comparing the number of bytes each walk says it
// reads with the record size of its route. A route edited to a shorter record is caught here even
// if no case in kCases covers it.
TEST(DispatchTable, EveryWalkReadsInsideItsRecords)
{
    for (const Route &route : routes()) {
        SCOPED_TRACE(std::string(route.letters) + " " + route.condition);
        // Size 0 means the packet is not cut up, so a walk that steps from record to record would
        // have no step to use.
        if (route.recordSize == 0) {
            EXPECT_EQ(route.walk.kind, WalkKind::All) << "a whole packet is one record";
            continue;
        }
        // The time of a walk is held to the record size only for the other kinds. For All and
        // Index it is not looked at here.
        if (route.walk.kind != WalkKind::All && route.walk.kind != WalkKind::Index) {
            // The value is a count, not an offset, so equality is allowed: a time that ends with
            // the last byte of a 27-byte record reads 27.
            EXPECT_LE(route.walk.time.bytesRead(), route.recordSize);
        }
        // Applies to each kind of walk once the route has a record size.
        EXPECT_LE(route.walk.check.bytesRead(), route.recordSize);
    }
}

// Programs that read the live tables take a row's unit from its route's rule: a
// decoder of volumes without one would leave them guessing.
TEST(DispatchTable, EveryRouteOfVolumesHasAVolumeRule)
{
    // A route can serve several letters, and the rule is asked for each letter separately, since
    // volumeRule takes the letter as well as the route.
    for (const Route &route : routes()) {
        for (const char letter : std::string_view(route.letters)) {
            // Routes without a decoder store nothing and need no rule. Of the others, only the
            // letters d, h, r, k and p are held to this.
            if (!route.decoder || std::string_view("dhrkp").find(letter) == std::string_view::npos)
                continue;
            EXPECT_TRUE(volumeRule(route, letter).has_value()) << letter << " " << route.condition << " "
                                                               << route.decoder;
        }
    }
}

// The scanner learns which table a last-record query found busy by its place in a
// list both programs share: every table the query reads has one.
TEST(DispatchTable, EveryTableOfTheLastRecordQueryCanBeNamedBusy)
{
    // The bare LAST_RECORD_TABLE_BUSY is the answer that names no table, so any other value shows
    // that the table has its place. Ident is asked for by itself, whatever the combinations below
    // produce.
    EXPECT_NE(lastRecordTableBusy(u"ident"), LAST_RECORD_TABLE_BUSY);
    // Sixteen letters, two families and five devices give 160 contexts. A letter added to the
    // last-record query has to be added here too, or its table goes unchecked.
    for (const char letter : std::string_view("dLhpaukbrFAUMHDQ")) {
        for (const int family : {int(FamilyCode::MireldaProtocol), 0}) {
            // These pairs fall on different sides of the splits in the cases above. For 'L', for
            // example, firmware 36 uses sutavar36 and firmware 41 uses sutavar38.
            for (const auto &[firmware, board] : {std::pair{30, 1}, {36, 1}, {37, 5}, {37, 21}, {41, 27}}) {
                PacketContext context;
                context.letter = letter;
                context.family = family;
                context.firmware = firmware;
                context.board = board;
                // Where queryTable gives no table, ident is taken in its place. The daily table is
                // checked for every letter, not just for 'd'.
                for (const QString &table : {queryTable(context).value_or(QStringLiteral("ident")), dailyTable(context)})
                    EXPECT_NE(lastRecordTableBusy(table), LAST_RECORD_TABLE_BUSY) << table.toStdString();
            }
        }
    }
}

} // namespace
} // namespace qm::adapter::test
