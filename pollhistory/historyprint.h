#pragma once

#include "pollhistory/historylist.h"

class QPrinter;

namespace qm::pollhistory {

// Sets the printer up for the list's page: the layout counts from the top left of
// the paper's printable area, so the printer's margins are kept at their least.
void setUpHistoryPrinter(QPrinter &printer);

// Prints the list on `printer` (a printer, a PDF file or a print preview), 50 rows
// a page, the pages of the printer's page range. The page is laid out in twips
// from the top left of the printable area, with the metrics of "Times New Roman"
// (or a font of the same metrics). False when the printer could not be started.
bool printHistory(const HistoryList &list, QPrinter &printer);

} // namespace qm::pollhistory
