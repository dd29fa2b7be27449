#pragma once

#include <QDate>
#include <QString>

// Where the page files of a text report go and how they are named.
//
//   const QString folder = TextReportFolder(state.folders.WorkDir, kTextReportsFolder);
//   const QString base = TextReportBaseName(state.pipe.CurPipeId, state.view.DayMode, date);
namespace qm::viewer {

inline constexpr char kTextReportsFolder[] = "TextReports";

// The folder `name` in the working folder, made when missing; when it can be neither
// found nor made, the home folder (the "c:\" of the old installations), with a log
// line saying so.
QString TextReportFolder(const QString &workDir, const QString &name);

// "p0017r2d.05a" for the report of 5 October of computer 17, pipe 2; "p0017r2m.a26"
// for its report of October 2026. The month is one character of "123456789abc".
// Computers above 9999 (those that call in) make the name longer than 12 characters.
QString TextReportBaseName(int pipeId, bool dayMode, QDate reportDate);

} // namespace qm::viewer
