/*
 * Decodes the status of one list row into the texts and sizes of the details dialog, and handles
 * the key that turns the status columns on and off. The key handler flips ChromStatusMode and
 * reruns the routine of the current view, so the list is rebuilt with or without its status cells.
 * The double click then picks a decoder by CurDataKind. Period and 5-minute rows are decoded
 * largely from the cell texts already in the list, so the cell positions here must match the
 * columns the views add. Calibration rows, and the chromatograph part of 5-minute rows for
 * ChromType 2, use the record's status word instead.
 */
#include "viewer/views/chromdetails.h"

#include "common/language.h"
#include "viewer/views/chromanalysis.h"

namespace qm::viewer {

namespace {

const QString kIndent = QStringLiteral("    ");
constexpr int kNoLinkBit = 0x20;
constexpr int kOneListHeight = 86;
constexpr ThreeLanguageText kNot{u": не ", u": не ", u": не "};

// The number a status cell shows: 0 for the normal text, a blank or what is no
// "0x" number.
int shownNumber(const QString &cell, const LangTexts &texts)
{
    // "0x2a" gives 42, while "0x" followed by anything that is not hexadecimal fails the
    // conversion and gives 0, the same as a normal status.
    if (cell == texts.TxtNorm || !cell.startsWith(QStringLiteral("0x")))
        return 0;
    bool ok = false;
    const int number = cell.mid(2).toInt(&ok, 16);
    return ok ? number : 0;
}

// Both ends of the range are included: bits 0x05 with from 0 and to 3 appends textOf(0) and
// textOf(2). Bits outside the range are ignored.
void addBits(QStringList &lines, int bits, int from, int to, const auto &textOf)
{
    for (int r = from; r <= to; ++r) {
        if (bits & (1 << r))
            lines.append(textOf(r));
    }
}

// The calibration's own status word.
std::optional<ChromStatusDetails> calibrationDetails(const ViewerState &state, const ViewRow &row,
                                                     const ChromShownRecord &record)
{
    const LangTexts &t = state.texts;
    const int prizn = record.statusWord;
    if (prizn == 0)
        return std::nullopt;
    ChromStatusDetails details;
    details.caption = t.TxtCalibrationQuality + QStringLiteral(" ") + row.caption + QStringLiteral(" ") + row.cells.value(0);
    details.list2Shown = true;
    // The word has two layouts: above ChromType 1 just bits 0..3 are read, as modes, otherwise
    // bits 0..15 are read as diagnostics.
    if (state.context.ChromType > 1)
        addBits(details.list2, prizn, 0, 3, [&](int r) { return t.ChromModeTexts[std::size_t(r)]; });
    else
        addBits(details.list2, prizn, 0, 15, [&](int r) { return t.ChromDiagnosticTexts[std::size_t(r)]; });
    // The height follows the number of set bits: a word of 0x05 gives two lines, so the list is 40
    // high and the dialog 67.
    details.list2Height = 20 * int(details.list2.size());
    details.height = details.list2Height + 27;
    return details;
}

// The controller column of a 5-minute row as its status number.
int controllerNumber(const QString &cell, const ViewerState &state)
{
    const LangTexts &t = state.texts;
    // This cell can hold a word instead of a number. The calibration abbreviation becomes bit 7,
    // which instantDetails turns back into a status text.
    if (cell == ChromCalibrationAbbr(t))
        return 0x80;
    if (state.context.ChromType == 2 && cell == t.ChromModeTexts[0].left(9))
        return 0x04;
    return shownNumber(cell, t);
}

QStringList chromatographLines(int statusC, const ViewerState &state)
{
    const LangTexts &t = state.texts;
    QStringList lines{ChromatographStatusTitle(t) + QStringLiteral(":")};
    if (statusC == 0) {
        lines.append(kIndent + t.TxtNorm);
    } else if (state.context.ChromType > 1) {
        // Bit 3 changes how the other modes read. With 0x05, modes 0 and 2 are each listed as
        // normal; with 0x09, mode 0 is listed as not normal and mode 3 stands alone without a
        // verdict.
        const bool failed = statusC & 0x08;
        addBits(lines, statusC, 0, 3, [&](int r) {
            const QString mode = kIndent + t.ChromModeTexts[std::size_t(r)];
            if (!failed)
                return mode + QStringLiteral(": ") + t.TxtNorm;
            return r == 3 ? mode : mode + inLanguage(kNot, state.Language) + t.TxtNorm;
        });
    } else {
        addBits(lines, statusC, 0, 15, [&](int r) { return t.ChromDiagnosticTexts[std::size_t(r)]; });
    }
    return lines;
}

// Expects the cells as mgnov23 lays them out with the status mode on: time, controller status,
// chromatograph status.
ChromStatusDetails instantDetails(const ViewerState &state, const ViewRow &row, const ChromShownRecord &record)
{
    const LangTexts &t = state.texts;
    const int controller = controllerNumber(row.cells.value(1), state);
    // For ChromType 2 the number comes from the record, not from the cell text; the other types
    // parse the cell.
    const int chromatograph =
        state.context.ChromType == 2 ? record.statusWord : shownNumber(row.cells.value(2).trimmed(), t);
    ChromStatusDetails details;
    details.caption = t.TxtStatus + QStringLiteral(":  ") + row.caption + QStringLiteral(" ") + row.cells.value(0);
    details.list1Shown = true;
    details.list1.append(t.TxtControllerStatus + QStringLiteral(":"));
    if (controller == 0) {
        details.list1.append(kIndent + t.TxtNorm);
    } else {
        if (state.context.ChromType == 2 && (controller & 0x04))
            details.list1.append(kIndent + t.ChromModeTexts[0].left(9));
        // The 5-minute texts of bits 1..7 follow the six of the daily records.
        addBits(details.list1, controller, 1, 7, [&](int r) { return t.ChromAnalysisStatusTexts[std::size_t(5 + r)]; });
    }
    details.list1Height = 18 * int(details.list1.size()) + 18;
    // With the no-link bit set, the chromatograph's list stays hidden and the dialog keeps its
    // fixed one-list height, whatever the chromatograph cell holds.
    if (controller & kNoLinkBit) {
        details.height = kOneListHeight;
        return details;
    }
    details.list2Shown = true;
    details.list2Top = 60;
    details.list2 = chromatographLines(chromatograph, state);
    details.list2Height = 18 * int(details.list2.size()) + 18;
    // Two normal statuses give two lists of two lines, each 18 * 2 + 18 = 54 high, and a dialog
    // height of 143.
    details.height = details.list1Height + details.list2Height + 35;
    return details;
}

std::optional<ChromStatusDetails> periodDetails(const ViewerState &state, const ViewRow &row)
{
    const LangTexts &t = state.texts;
    const QString status = row.cells.value(2);
    // Cell 2 is the status column that addPeriodColumns places after start and end. Just the exact
    // normal text ends here; a cell without a number goes on with bits 0 and an empty list.
    if (status == t.TxtNorm)
        return std::nullopt;
    const int bits = shownNumber(status, t);
    ChromStatusDetails details;
    details.caption = t.TxtStatus + QStringLiteral(":  ") + row.caption + QStringLiteral(" ") + row.cells.value(0) +
                      QStringLiteral("-") + row.cells.value(1) + QStringLiteral(" ") + status;
    details.list1Shown = true;
    // Bit r takes text r - 1, so 0x06 lists texts 0 and 1.
    addBits(details.list1, bits, 1, 6, [&](int r) { return t.ChromAnalysisStatusTexts[std::size_t(r - 1)]; });
    details.height = kOneListHeight;
    return details;
}

} // namespace

bool MyList2KeyDown(ViewerState &state, const ViewRoutines &routines, int key, Qt::KeyboardModifiers modifiers)
{
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+S is not taken.
    if (state.context.DeviceFamily != FamilyCode::PelmarkController || key != Qt::Key_S ||
        modifiers != Qt::ControlModifier)
        return false;
    // The flip must come before the routine runs, because the views read ChromStatusMode while
    // they add their columns and cells.
    state.view.ChromStatusMode = !state.view.ChromStatusMode;
    switch (state.view.CurDataKind) {
    case 'D':
        routines.run(QString::fromLatin1(routine::Sytki23));
        break;
    case 'H':
        routines.run(QString::fromLatin1(routine::hour23));
        break;
    case 'M':
        routines.run(QString::fromLatin1(routine::mgnov23));
        break;
    case 'Q':
        routines.run(QString::fromLatin1(routine::CalKach23));
        break;
    // For another data kind nothing is redrawn, but the mode has changed and the key still counts
    // as taken.
    default:
        break;
    }
    return true;
}

std::optional<ChromStatusDetails> MyList2DblClick(const ViewerState &state, const ViewRow &row,
                                                  const ChromShownRecord &record)
{
    const char kind = state.view.CurDataKind;
    // Calibrations are handled before the mode check because their details come from the record's
    // status word, not from a status cell.
    if (kind == 'Q')
        return calibrationDetails(state, row, record);
    // Without the status mode the cells the decoders read hold analysis values, or nothing, in
    // place of statuses.
    if (!state.view.ChromStatusMode)
        return std::nullopt;
    switch (kind) {
    case 'M':
        return instantDetails(state, row, record);
    case 'D':
    case 'H':
        return periodDetails(state, row);
    default:
        return std::nullopt;
    }
}

} // namespace qm::viewer
