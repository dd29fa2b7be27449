/*
 * Opens the limits table and, for the grid, brings its rows into line with the ident table. Table
 * errors in Granic itself are logged and turned into an empty optional, so a caller has to test
 * the result before using it. PrepareGranic goes through OpenGranic and so shares its handling of
 * a missing, busy or damaged table.
 */
#include "viewer/views/granictable.h"

#include "platform/tables/error.h"
#include "viewer/core/log.h"
#include "viewer/core/worktables.h"

#include <vector>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kGranicSetAside{u"Таблица граничных значений повреждена и создана заново. Прежний файл сохранен как ",
                             u"Таблиця граничних значень пошкоджена і створена знову. Попередній файл збережено як ",
                             u"The limits table was damaged and has been made anew. The old file was kept as "};

void leftAlone(const tables::Error &error)
{
    qCWarning(lcViewer).noquote() << QStringLiteral("Granic is left alone: %1").arg(error.message());
}

struct IdentPipe {
    int key;
    QString name;
};

std::vector<IdentPipe> identPipes(const tables::Database &live)
{
    std::vector<IdentPipe> pipes;
    tables::Table ident = live.open(QStringLiteral("ident"));
    for (bool more = ident.first(); more; more = ident.next())
        pipes.push_back({ident.field(u"N_QorNit").asInt(), ident.field(u"NameNit").asString()});
    return pipes;
}

} // namespace

std::optional<tables::Table> OpenGranic(const tables::Database &work, Feedback &feedback, UiLanguage language,
                                        int tries)
{
    const QString name = QString::fromLatin1(granic::kTable);
    WorkTables kinds(work);
    // A busy table is tried again at once, without a pause: with tries at 2 the second Busy is
    // final, and with 1 the first is. Creating the missing table is inside the try too, so its
    // errors take the same path.
    for (int attempt = 1;; ++attempt) {
        try {
            if (!work.exists(name))
                kinds.Creat('b');
            return work.open(name);
        } catch (const tables::Error &error) {
            if (error.kind() == tables::ErrorKind::Busy && attempt < tries)
                continue;
            if (error.kind() != tables::ErrorKind::Damaged) {
                leftAlone(error);
                return std::nullopt;
            }
        }
        // Damaged: the operator's limits are kept aside, never deleted.
        try {
            // The move has to succeed before Creat makes a new table under the same name. If it
            // fails, Creat is not reached and the caller gets no table.
            const QString aside = work.setAside(name, name + QStringLiteral(".bad"));
            kinds.Creat('b');
            qCWarning(lcViewer).noquote() << QStringLiteral("Granic was damaged; the file was moved aside to %1").arg(aside);
            feedback.inform(inLanguage(kGranicSetAside, language) + aside);
            return work.open(name);
        } catch (const tables::Error &error) {
            leftAlone(error);
            return std::nullopt;
        }
    }
}

std::optional<tables::Table> PrepareGranic(const tables::Database &live, const tables::Database &work,
                                           Feedback &feedback, UiLanguage language, int tries)
{
    // Read before Granic is touched, so an error in ident leaves the limits as they were.
    const std::vector<IdentPipe> pipes = identPipes(live);
    std::optional<tables::Table> granic = OpenGranic(work, feedback, language, tries);
    if (!granic)
        return std::nullopt;
    try {
        tables::Transaction rows(*granic);
        for (const IdentPipe &pipe : pipes) {
            if (granic->locate(u"N_QorNit", pipe.key)) {
                granic->edit();
            } else {
                granic->append();
                for (const tables::FieldSpec &field : granic::kLayout)
                    if (field.type == tables::FieldType::Float)
                        granic->field(QLatin1String(field.name)).setDouble(0);
            }
            // Key 71 gives N_Qor 7 and N_Nit 1. No limits are written from here on, which keeps
            // those of an edited row.
            granic->field(u"N_QorNit").setInt(pipe.key);
            granic->field(u"Nitka").setString(pipe.name);
            granic->field(u"N_Qor").setString(QString::number(pipe.key / 10));
            granic->field(u"N_Nit").setString(QString::number(pipe.key % 10));
            granic->post();
        }
        rows.commit();
    } catch (const tables::Error &error) {
        leftAlone(error);
        return std::nullopt;
    }
    // The loop leaves the cursor wherever the last pipe was written, so it is moved back to the
    // start for the caller.
    granic->first();
    return granic;
}

} // namespace qm::viewer
