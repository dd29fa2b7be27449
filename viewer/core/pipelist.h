#pragma once

#include "platform/tables/database.h"
#include "viewer/core/nodetable.h"

#include <QString>

#include <optional>
#include <vector>

// The pipe list: one entry per row of the ident table, in the table's order, with
// the caption the tree shows and the pipe key of the archive rows.
namespace qm::viewer {

struct PipeEntry {
    QString caption;
    int key = 0;

    bool operator==(const PipeEntry &) const = default;
};

// The sort choice "Упорядочить".
enum class PipeSort { None = 0, Type = 1, Address = 2, Name = 3 };

// "TV", "MR", "CV" or "CH" by ident TypeTV; nothing for another value.
QString familyCodeText(int typeTV);

// The pipe key of an ident row: N_QorNit × 10 + Nitka for a row of a computer that
// calls in (Nitka set and not 0), else N_QorNit.
int identPipeKey(int qorNit, std::optional<int> nitka);
// Nitka of the ident row the table stands on; nothing when the layout lacks it or
// the field is blank.
std::optional<int> identNitka(const tables::Table &ident);

// The entry of one ident row. A row of a flow computer that calls in over the
// network holds the serial number in N_QorNit and the run in Nitka (not 0): its key
// is N_QorNit × 10 + Nitka. Otherwise N_QorNit is the key, the flow computer its
// tens and the run its last digit.
PipeEntry pipeEntryOf(int qorNit, std::optional<int> nitka, int typeTV, const QString &nameNit,
                      const QString &lineAbbr);

// The entries of the ident rows in table order, at most 8256. Throws tables::Error.
std::vector<PipeEntry> readPipeList(const tables::Database &varpel, const QString &lineAbbr);

// Sorts stably by the choice and, after a sort, takes every key anew from its
// caption: the flow computer × 10 + the run digit after the second "(".
void sortPipeList(std::vector<PipeEntry> &entries, PipeSort sort);

// The left tree's table of the pipe list: top-level pipes, each with its one member.
NodeTable pipeListNodes(const std::vector<PipeEntry> &entries);

} // namespace qm::viewer
