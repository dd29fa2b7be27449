#include "scanner/views/securityview.h"

#include "dialogharness.h"
#include "scanner/views/reportlist.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace qm::scanner {
namespace {

using testing::DialogDriver;
using testing::StandInChannel;

// With the parenthesis this is a plain function call, not the u8 literal prefix.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// A 20-byte record: stamp, channel 7, event 8, user kind 9, codes 10 and 11, user.
QByteArray securityRecord(std::initializer_list<int> stamp, int link, int event, int userKind, int code1, int code2)
{
    // The stamp takes bytes 0 to 5, a zero byte 6, the five codes bytes 7 to 11 and the user 12 to
    // 15; resize fills the last four with zeros.
    QByteArray record;
    for (const int byte : stamp)
        record.append(static_cast<char>(byte));
    record.append('\0');
    for (const int byte : {link, event, userKind, code1, code2})
        record.append(static_cast<char>(byte));
    record.append("OPR1");
    record.resize(20, '\0');
    return record;
}

// A code without a text still yields its number in brackets, padded to three digits.
TEST(SecurityEvents, TextsAndUnknownCodes)
{
    EXPECT_EQ(SecurityEventText(8), u8("[008] Попытка изменить параметры с недостаточным уровнем доступа"));
    EXPECT_EQ(SecurityEventText(9), u8("[009]"));
    EXPECT_EQ(SecurityEventText(255), u8("[255]"));
}

struct SecurityRow {
    int event, userKind, code1, code2;
    QStringList cells; // columns 1..5
};

TEST(SecurityArchive, CellsByEventAndUserKind)
{
    // All five records carry channel 3 and user OPR1, so an empty cell means that the view left
    // the value out. The user is blank for kinds 2 and 3, and the channel is blank in the rows of
    // events 5 and 6.
    const SecurityRow rows[] = {
        {4, 0, 35, 2, {u8("[004] Доступ к цифровому преобразователю"), u8("HART-ЦП"), u8("2"), u8("3"), u8("OPR1")}},
        {5, 1, 44, 2, {u8("[005] Изменение конфигурации цифрового преобразователя"), u8("Нсв"), "", "", u8("OPR1")}},
        {4, 2, 56, 0, {u8("[004] Доступ к цифровому преобразователю"), "", u8("0"), u8("3"), ""}},
        {6, 4, 1, 1, {u8("[006] Открыта крышка корпуса Вычислителя"), "", "", "", u8("OPR1")}},
        {9, 3, 1, 1, {u8("[009]"), "", "", u8("3"), ""}},
    };
    QByteArray records;
    for (const SecurityRow &row : rows)
        records += securityRecord({3, 14, 24, 9, 5, 7}, 3, row.event, row.userKind, row.code1, row.code2);
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=40"));
    computer.setRequest('b', 1);
    // The last byte is 0x41 here, and the title must still read Run 1.
    computer.setReply({0x55, 5, 9, 0x9F, 0x41});
    computer.setArchive(records);
    DialogDriver view(makeSecurityArchive(computer.channel(), computer.context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u8("Mirelda 5, Run 1 : архив безопасности"));
    auto *list = view.dialog()->findChild<ReportList *>(controlName(kResultListId));
    ASSERT_EQ(list->columnCount(), 6);
    EXPECT_EQ(list->caption(4), u8("Канал связи с выч."));
    ASSERT_EQ(list->rowCount(), 5);
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24  09:05:07"));
    for (int r = 0; r < 5; ++r) {
        QStringList cells;
        for (int c = 1; c <= 5; ++c)
            cells << list->cell(r, c);
        EXPECT_EQ(cells, rows[r].cells) << r;
    }
}

// The stamp 24, 3, 14 must give the same text as 3, 14, 24 gives under firmware 40.
TEST(SecurityArchive, Firmware45ReadsTheYearFirst)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=45"));
    computer.setRequest('b', 1);
    computer.setReply({0x55, 5, 9, 0x9F, 0x01});
    computer.setArchive(securityRecord({24, 3, 14, 9, 5, 7}, 1, 0, 0, 0, 0));
    DialogDriver view(makeSecurityArchive(computer.channel(), computer.context()));
    auto *list = view.dialog()->findChild<ReportList *>(controlName(kResultListId));
    ASSERT_EQ(list->rowCount(), 1);
    EXPECT_EQ(list->cell(0, 0), u8("14.03.24  09:05:07"));
}

} // namespace
} // namespace qm::scanner
