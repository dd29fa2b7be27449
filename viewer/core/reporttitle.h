#pragma once

#include "common/language.h"
#include "viewer/core/langtexts.h"

#include <QString>

// The title and the period line of a printed or text report.
namespace qm::viewer {

// The selected period: a day or a month, chosen as a range or not.
struct ReportPeriod {
    bool DayMode = true;
    bool RangeChosen = false;
    QString SelDayText; // the day, two characters
    int SelMonth = 1;   // 1..12
    QString SelYearText;
    QString PeriodCaption; // the caption of a chosen range
};

struct ViewPeriodState;
struct ViewerState;

// The period the view shows, as the report titles name it.
ReportPeriod SelectedReportPeriod(const ViewPeriodState &view);

struct ReportTitles {
    QString ReportTitle;
    QString ReportPeriodText;
};

// "СУТОЧНЫЙ ОТЧЕТ" with "за 05 марта 2012 года", "МЕСЯЧНЫЙ ОТЧЕТ" with
// "за  март 2012 года" (the nominative month begins with a blank), or for a range
// "Отчет" (day) or "ОТЧЕТ" (month) with the range's caption; in texts.Language.
// Throws std::out_of_range for a month outside 1..12.
ReportTitles BuildReportTitle(const LangTexts &texts, const ReportPeriod &period);

// The line that names a report of a pipe on its pages: the title, the period and
// the pipe ("МЕСЯЧНЫЙ ОТЧЕТ за  март 2024 года по т/пр. Нитка 1").
QString ReportPipeLineOf(const QString &title, const QString &period, const QString &pipeName, UiLanguage language);

// The title of the report of the selected pipe and period, its pipe line, which
// names its preview window and its printed file; empty before a period is chosen.
QString ReportJobTitle(const ViewerState &state);

// The program line of a commercial report, printed or written as text: both carry
// the same build label.
inline constexpr ThreeLanguageText kCommercialProgramLine{u"Составлен программой Quelmar (Dora. Roze 5.40.4) ",
                                                          u"Cкладений програмою Quelmar (Dora. Roze 5.40.4) ",
                                                          u"Created by program Quelmar (Dora. Roze 5.40.4) "};

} // namespace qm::viewer
