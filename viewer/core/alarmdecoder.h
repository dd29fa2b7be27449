#pragma once

#include "viewer/core/decodeargs.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/pipecontext.h"

#include <QString>

// The text line of an alarm record: the record's own numbers put into words by the
// device family, with the Types table's texts the view took for the record and the
// viewer's words in the language of the interface.
namespace qm::viewer {

struct AlarmTexts {
    QString DecodedText;
    // The recorded value with one decimal, or what a code puts in its place; a
    // value that is not a finite number reads "NAN".
    QString EventValueText;
    // The view shows EventValueText as a column of its own only when this is set.
    bool ValueColumnShown = false;
};

AlarmTexts DecodeAlarmRecord(const AvarDecodeArgs &args, const PipeContext &pipe, const LangTexts &texts);

} // namespace qm::viewer
