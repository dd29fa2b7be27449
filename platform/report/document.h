#pragma once

#include "platform/report/form.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>

#include <vector>

// What a job prints, page by page, in millimetres from the paper's top left
// corner: the display list that the renderer draws and tests read.
namespace qm::report {

struct TextRun {
    QString text;
    FontSpec font;
    QColor colour;
    QRectF box; // the text's box; its height is the font's line
    Align align = Align::Left;
    bool clipped = false; // the text is wider than its box and is cut
};

struct Rule {
    QLineF line;
    int pen = 1;
};

struct Frame {
    QRectF rect;
    int pen = 1;
};

struct Page {
    int number = 0; // in the job, from 1
    std::vector<TextRun> texts;
    std::vector<Rule> rules;
    std::vector<Frame> frames;

    // The texts of the page, top to bottom and left to right on a line, as a
    // reader would take them in.
    QStringList lines() const;
};

struct Document {
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Page> pages;

    QSizeF paperSize() const; // A4 in the job's orientation, in millimetres
    bool isEmpty() const { return pages.empty(); }
};

// The width of a pen of 1 or 2, in millimetres.
qreal penWidth(int pen);

} // namespace qm::report
