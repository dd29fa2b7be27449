#include "viewer/views/tests/paramsupport.h"

#include "adapter/decoders/currentlayouts.h"
#include "adapter/decoders/currentvalues.h"
#include "adapter/decoders/gas.h"
#include "adapter/decoders/ident.h"
#include "adapter/decoders/staticparams.h"
#include "adapter/tests/currentsupport.h"
#include "common/types/typeslayouts.h"
#include "platform/format/regional.h"
#include "viewer/core/langtexts.h"
#include "viewer/reports/nitident.h"

#include <QDir>

namespace qm::viewer::test {

using adapter::test::RawRecord;

void ViewerParamsTest::SetUp()
{
    ViewerTablesTest::SetUp();
    adapter::registerIdentDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
    adapter::registerStaticDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
    adapter::registerCurrentDecoders(decoders, adapter->settings(), *twins, *legacyFiles);
    adapter::registerGasDecoders(decoders);
    format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
    format::setDecimalSeparator(QLatin1Char('.'));
    writeOmbrel("[groups]\n"
                "[qor1]\ntype=tarvenix\n"
                "[qor2]\ntype=mirelda\nnVersPO=37\nnPlat=27\n"
                "[qor3]\ntype=mirelda\nnVersPO=38\nnPlat=20\n"
                "[qor5]\ntype=mirelda\nnVersPO=37\nnPlat=20\n");
    // Family 1 with the calculation flag, two runs, contract hour 10:00.
    ASSERT_EQ(sendPacket('i', 1, kTarvenix,
                         RawRecord(59)
                             .byte(0, 0xC2)
                             .dos(1, QStringLiteral("Нитка А1"))
                             .dos(18, QStringLiteral("Вход 2"))
                             .byte(58, 10)
                             .bytes()),
              0);
    ASSERT_EQ(sendPacket('i', 1, kBoard27, mireldaIdent(37, 27)), 0);
    ASSERT_EQ(sendPacket('i', 1, kCounter, mireldaIdent(38, 20, 0x80)), 0);
    ASSERT_EQ(sendPacket('i', 1, kRisen, mireldaIdent(37, 20)), 0);

    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("Types"))));
    views = std::make_unique<ViewHarness>(homePath());
    views->state.folders.TypesPath = inHome(QStringLiteral("Types"));
    routines.add(QString::fromLatin1(routine::mgnov23), [this] { handedTo.append(QStringLiteral("mgnov23")); });
    hooks = ParamViewHooks{
        .types = [this] { return types(); },
        .menuCaption =
            [](const char *item) {
                return qstrcmp(item, "N7") == 0 ? QStringLiteral("Статические параметры")
                                                : QStringLiteral("Мгновенные значения");
            },
        .tell = [this](const QString &text) { told.append(text); },
        .closeView = [this] { ++closed; },
    };
    registerParameterViews(routines, views->services, hooks);
}

void ViewerParamsTest::TearDown()
{
    format::setShortDateFormat({});
    format::setLongTimeFormat({});
    format::setDecimalSeparator({});
    ViewerTablesTest::TearDown();
}

QByteArray ViewerParamsTest::mireldaIdent(int firmware, int board, int flags, int b153)
{
    return RawRecord(200)
        .byte(0, 1)
        .dos(1, QStringLiteral("Нитка 1"))
        .byte(17, flags)
        .byte(58, 0xEA) // bits 0-4: 10 o'clock
        .byte(59, firmware)
        .byte(64, 0x02) // b4
        .byte(65, board)
        .byte(66, 0x00) // algorithm 0
        .byte(67, 0x00) // run 1: gas, density not measured
        .byte(148, b153)
        .byte(149, 0x08) // accumulated totals
        .bytes();
}

QByteArray ViewerParamsTest::currentRecord(const QDateTime &time, const QVariantMap &readings, bool halfSecond)
{
    namespace C = adapter::current;
    QByteArray record(C::mgnov::kBytesRead, '\0');
    for (auto reading = readings.begin(); reading != readings.end(); ++reading) {
        if (reading.key() == QLatin1String("Rez") && reading.value().typeId() == QMetaType::Int)
            adapter::test::putInt32(record, C::mgnov::kRez, reading.value().toInt());
        else if (reading.key() == QLatin1String("Rez"))
            adapter::test::putFloat(record, C::mgnov::kRez, reading.value().toFloat());
        for (const C::FloatField &field : C::mgnovFloats()) {
            if (reading.key() == QLatin1String(field.column)) {
                adapter::test::putFloat(record, field.offset, reading.value().toFloat());
            }
        }
    }
    // Every marked reading valid and measured (the flag bits of its lowest byte):
    // the marks are blanks.
    for (const C::MarkField &mark : C::mgnovMarks())
        record[mark.offset] = char(quint8(record[mark.offset]) | 0x03);
    const QDate date = time.date();
    const QTime clock = time.time();
    const int bytes[] = {date.month(), date.day(), date.year() - 2000, clock.hour(), clock.minute(), clock.second()};
    for (int i = 0; i < 6; ++i)
        record[C::mgnov::kTimeAt + i] = char(bytes[i]);
    if (halfSecond)
        record[C::mgnov::kSecondAt] = char(quint8(record[C::mgnov::kSecondAt]) | C::mgnov::kHalfSecond);
    return record;
}

void ViewerParamsTest::storeCurrent(int computer, const QDateTime &time, const QVariantMap &readings, bool halfSecond)
{
    ASSERT_EQ(sendPacket('c', 1, computer, currentRecord(time, readings, halfSecond)), 0);
}

QByteArray ViewerParamsTest::mireldaStatic(float density)
{
    // statkor: the floats of a method 0 orifice, the cells and the tapping.
    return RawRecord(75)
        .real(16, density)  // Plotn
        .real(20, 1.25f)    // Co2
        .real(24, 2.5f)     // No2
        .real(28, 300)      // DTrub
        .real(32, 150.5f)   // DSu
        .real(36, 101.25f)  // AtPres
        .real(40, 0.0625f)  // Otsech
        .real(44, 1.67e-5f) // SBeta
        .real(48, 1.12e-5f) // PBeta
        .real(52, 0.1f)     // Rough
        .byte(56, 1)        // LowCell
        .byte(57, 4)        // HighCell
        .real(60, 38.25f)   // U_Tsg
        .real(64, 1.5f)     // DPsw
        .byte(68, 1)        // Otbor
        .raw(69, QByteArray::fromHex("060E190B1E0F"))
        .bytes();
}

tables::Database ViewerParamsTest::types() const
{
    return tables::Database(inHome(QStringLiteral("Types")));
}

void ViewerParamsTest::putNames(const QString &table, const QVariantMap &keys, const QString &prefix) const
{
    const types::TypesLayout *layout = nullptr;
    for (const types::TypesLayout &candidate : types::typesLayouts())
        if (candidate.table == table)
            layout = &candidate;
    ASSERT_NE(layout, nullptr);
    const tables::Database folder = types();
    if (!folder.exists(table))
        folder.create(table, layout->fields());
    tables::Table rows = folder.open(table);
    rows.append();
    for (auto key = keys.begin(); key != keys.end(); ++key)
        rows.field(key.key()).setVariant(key.value());
    // As in the shipped tables, the marks, the half second, the pipe digit and the
    // time of mgnov have no name.
    static const QStringList kUnnamed = {"PP", "PD", "PT", "PL", "PQ", "PR", "Sec05", "Nitka"};
    for (const QString &column : layout->textColumns)
        if (!kUnnamed.contains(column) && !(table == QLatin1String("mgnList") && column == QLatin1String("Dat")))
            rows.field(column).setString(prefix + column);
    rows.post();
}

void ViewerParamsTest::selectPipe(int computer)
{
    ViewerState &state = views->state;
    state.pipe.CurPipeId = computer * 10 + 1;
    state.context.IpServ = false;
    ASSERT_TRUE(NitIdent(databases().varpel).identify(state));
}

ViewResult ViewerParamsTest::runRoutine(const char *name)
{
    views->window.result = {};
    views->window.end.reset();
    routines.run(QString::fromLatin1(name));
    return views->window.result;
}

} // namespace qm::viewer::test
