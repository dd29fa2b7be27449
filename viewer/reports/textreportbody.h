#pragma once

#include "viewer/reports/textpagewriter.h"
#include "viewer/reports/textreport.h"

#include <QString>

// The parts of a commercial text report, in the order a report writes them, for the
// one-pipe report and the summary of the pipes of a flow computer.
namespace qm::viewer {

struct LangTexts;
struct PipeContext;
struct ViewerSettings;

class TextReportBody {
  public:
    TextReportBody(const ViewerState &state, const TextReportSources &sources, const TextReportVariant &variant);

    // The page words in the report's language and the head of every later page.
    TextPageFormat pageFormat() const;

    // Report word, firm, title and period, program line (lines 1 to 6 of the head).
    void writeTitle(TextPageWriter &out) const;
    // The complex, its standards, the flowmeter, the header rows, the note line and
    // the data title.
    void writePipeHead(TextPageWriter &out) const;
    // Column header, rows, day-group subtotals and the total.
    void writeDataSection(TextPageWriter &out);
    // Period totals, alarm situations and signs (or the volumes at alarm situations),
    // alarm and intervention messages, each where it applies.
    void writeEventSections(TextPageWriter &out) const;
    void writeEndBlock(TextPageWriter &out) const;
    // The summary's volumes of all its pipes, `lastIndex` + 1 of them, from the node
    // sums that the totals builders grew pipe by pipe.
    void writeGrandTotals(TextPageWriter &out, int lastIndex) const;

  private:
    QString complexLine(const QString &afterComplexWord) const;
    QString noteLine() const;
    QString dataTitle() const;
    QStringList dataColumnHeader();
    QString dpCaptionLine1();
    QString dpCaptionLine2() const;
    QString counterCaptionLine1();
    QString counterCaptionLine2() const;
    bool hourly() const;

    void writePeriodTotals(TextPageWriter &out) const;
    void writeAlarmSituations(TextPageWriter &out) const;
    void writeAlarmSigns(TextPageWriter &out) const;
    void writeCosvariVolumes(TextPageWriter &out) const;
    void writeAlarmMessages(TextPageWriter &out) const;
    void writeInterventionMessages(TextPageWriter &out) const;
    QString volumeText(double volume) const;

    const ViewerState &state_;
    const TextReportSources &sources_;
    const TextReportVariant variant_;
    const PipeContext &context_;
    const ViewerSettings &settings_;
    const LangTexts &texts_;
    // Set by the data column header.
    QString VolumeKindPrefix;
    bool VolumeCaptionSet = false;
};

} // namespace qm::viewer
