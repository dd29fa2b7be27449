/*
 * Builds the stored data and the view harness that the parameter view tests run against. SetUp
 * sends ident packets through the adapter, then registers the views' routines with hooks that
 * record into the fixture. A test adds names with putNames, picks a pipe with selectPipe and calls
 * runRoutine, which goes through the same registry and returns what the window was left holding.
 */
#include "viewer/views/tests/paramsupport.h"

#include "common/types/typeslayouts.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/nitident.h"

#include <QDir>

namespace qm::viewer::test {

using adapter::test::RawRecord;

void ViewerParamsTest::SetUp()
{
    ViewerTablesTest::SetUp();
    receiveParameters();
    // nVersPO and nPlat repeat the pairs given to mireldaIdent below, such as 37 and 27 for
    // computer 2, so the two must change together. Section qor6 gets no ident packet here.
    writeOmbrel("[groups]\n"
                "[qor1]\ntype=tarvenix\n"
                "[qor2]\ntype=mirelda\nnVersPO=37\nnPlat=27\n"
                "[qor3]\ntype=mirelda\nnVersPO=38\nnPlat=20\n"
                "[qor5]\ntype=mirelda\nnVersPO=37\nnPlat=20\n"
                "[qor6]\ntype=mirelda\nnVersPO=30\nnPlat=1\n");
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
    // The harness must exist by now, because the views are registered with its services.
    registerParameterViews(routines, views->services, hooks);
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
    // An unknown table stops here before anything is created, but the assertion returns only from
    // this method and the calling test runs on.
    ASSERT_NE(layout, nullptr);
    const tables::Database folder = types();
    if (!folder.exists(table))
        folder.create(table, layout->fields());
    tables::Table rows = folder.open(table);
    rows.append();
    // A key that is also a text column not exempted below would be overwritten by its generated
    // name.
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
    // Run 1 of a computer has the key computer * 10 + 1, so computer 3 gives 31.
    state.pipe.CurPipeId = computer * 10 + 1;
    state.context.IpServ = false;
    ASSERT_TRUE(NitIdent(databases().varpel).identify(state));
}

ViewResult ViewerParamsTest::runRoutine(const char *name)
{
    // Clears what an earlier run left, so the result belongs to this routine alone. The lists told
    // and handedTo and the count closed are not reset and add up over a test.
    views->window.result = {};
    views->window.end.reset();
    routines.run(QString::fromLatin1(name));
    return views->window.result;
}

} // namespace qm::viewer::test
