#pragma once

#include "common/config/ombrel.h"
#include "platform/tables/database.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The site's configuration on a table server. A workstation has no ombrel.ini of the
// dispatch computer's, which names the flow computers, their families and which of
// them call in: the dispatch computer's adapter keeps of the file's text what the
// viewer reads (the flow computers' sections with the keys of
// ombrel::qor::kReadByViewer; no comment, link, dial command, address or password) in
// the table "Ombrel" of the live tables (Base_Path), which the dispatch role alone
// writes and every workstation reads; a workstation's viewer reads its configuration
// there, as the dispatch computer has it.
//
//   Line   Long       the line's number in the file, from 1
//   Text   Alpha 255  the line without its end; a longer line goes on in the rows
//                     after it, with the same number
//
//   siteconfig::publish(live, fileText);                      // the adapter
//   ombrel::Ombrel ini = siteconfig::workstationOmbrel(live, ombrel::locate(ombrel::Reader::Viewer),
//                                                      ombrel::Reader::Viewer);  // a workstation
namespace qm::siteconfig {

inline const QString kTable = QStringLiteral("Ombrel");
tables::FieldList fields();

// Keeps what the viewer reads of the file's text in the table, in one transaction;
// when the table holds that text already nothing is written. False then.
bool publish(const tables::Database &live, const QByteArray &fileText);

// The text the table keeps (code page 1251, CR LF); nothing while the table is
// missing or empty.
std::optional<QByteArray> published(const tables::Database &live);

// ombrel.ini as `reader` reads it on a workstation: the text the table keeps, read
// afresh when a read comes a second or more after the last; while the table keeps
// none, or cannot be read at first, the file at `fallback` (a copy the site put
// there before its dispatch computer kept one). It is never written.
ombrel::Ombrel workstationOmbrel(const tables::Database &live, const QString &fallback, ombrel::Reader reader);

} // namespace qm::siteconfig
