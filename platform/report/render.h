#pragma once

#include "platform/report/document.h"

class QPainter;
class QPrinter;

// Draws display lists with QPainter: one routine for a printer, a PDF file and
// the preview.
namespace qm::report {

// Sets `printer` up for the job: A4 in the job's orientation, positions counted
// from the paper's top left corner (full page, no margins).
void setUpPrinter(QPrinter &printer, const Document &document);

// Draws one page on a painter whose device counts from the paper's corner.
void renderPage(QPainter &painter, const Page &page);

// Prints every page of the document on `printer`, which setUpPrinter() prepared.
// False when the printer could not be started.
bool renderDocument(const Document &document, QPrinter &printer);

} // namespace qm::report
