#pragma once

#include "common/language.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/pipecontext.h"
#include "viewer/core/sqlfilter.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The rules of the static and instantaneous parameter views: which row of the
// "Types" name tables statList and mgnList names a pipe's parameters, how many of
// mgnov's fields are listed, and the name, value and unit of each listed field by
// the pipe's family, firmware, board and options. The views read the tables; these
// functions only decide.
namespace qm::viewer {

// The filter of a name table: key fields and the values they must equal, in the
// order the filter names them.
struct NameFilter {
    QList<FilterCondition> terms;

    // "TypeTV=2 and Rasch=0 and ... and Lang=0", as the views keep it in SqlFilter.
    QString text() const;
    // The same with bound values, for the query of the name table.
    SqlFilter sql() const;
};

// What the rules read of the pipe, besides its context: the language of the names
// and the run digit, whose isQ flag the instantaneous view reads.
struct ParamPipe {
    const PipeContext &context;
    const LangTexts &texts;
    UiLanguage language = UiLanguage::Russian;
    int run = 0;

    bool isQ() const;
    bool newFamily() const; // families 2 and above
    bool mireldaFamily() const;
};

// The filter of statList for the pipe: by meter kind for a meter; by family, method
// and algorithm for algorithms 7 to 9; else by family, method, meter and condensate;
// a first-generation pipe in its GOST 8.563 mode by its identity.
NameFilter staticNameFilter(const ParamPipe &pipe);

// The algorithm code of mgnList for the pipe's algorithm, board and options.
int instantAlgorithmCode(const PipeContext &context);
// The density input as mgnList keys it: 10 more when the run measures by its isQ flag.
int instantDensityKey(const ParamPipe &pipe);
NameFilter instantNameFilter(const ParamPipe &pipe);

// How many of mgnov's fields the instantaneous view lists, from the number of
// fields of its mgnList row; never more than mgnov has.
int instantRowCount(const ParamPipe &pipe, int textTableFields);

// One row of a parameter list: " " + name + suffix in the first column, value +
// mark in the second.
struct ParamLine {
    QString name;
    QString value;
    QString mark;
    QString suffix = QStringLiteral(" ");

    QString caption() const { return QStringLiteral(" ") + name + suffix; }
    QString cell() const { return value + mark; }
    bool operator==(const ParamLine &) const = default;
};

// The stat fields the static view lists: rows 1 .. count.
int staticRowCount(int statFields);

// Static row i (1..28) of the pipe's stat row `fields` (in table order) named
// `name`; nothing when the row is not shown.
std::optional<ParamLine> staticParamLine(const ParamPipe &pipe, int i, const QVariantList &fields, const QString &name);

// Instantaneous row i (FillInstantList) of the pipe's mgnov row `fields` named
// `name`; `densityKey` is the density input as the filter raised it. Nothing when
// the row is not shown.
std::optional<ParamLine> instantParamLine(const ParamPipe &pipe, int i, const QVariantList &fields, const QString &name,
                                          int densityKey);

// Row 12 of a Mirelda pipe: the counter reading made of its low part (Pritupl) and
// its high part (Rez), with the decimals of the meter; kMissingValue when no whole
// number holds the high part.
QString counterReadingText(const PipeContext &context, double low, double high);

} // namespace qm::viewer
