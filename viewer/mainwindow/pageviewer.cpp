/*
 * Shows a text report page by page in a modeless-looking dialog, prints its pages and deletes
 * their files on closing. setPages stores the description of the page files, showEvent starts at
 * page 1, and showPage reads the current page from disk whenever the page changes. Printing reads
 * the files again, one job per page, and removes those that were printed. Closing leads through
 * done, which removes the remaining files, so the pages must be handed over anew for each report.
 * A small list dialog with OK and Cancel stands at the end.
 */
#include "viewer/mainwindow/pageviewer.h"

#include "platform/report/measure.h"
#include "platform/report/print.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/log.h"
#include "viewer/mainwindow/printtold.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

// The button captions are fixed in Russian, while the two messages below follow the language given
// to the constructor.
constexpr char16_t kPrevious[] = u"Предыдущий лист";
constexpr char16_t kNext[] = u"Следующий лист";
constexpr char16_t kPrint[] = u"Печать отчета";
constexpr char16_t kExit[] = u"Выход";
constexpr ThreeLanguageText kPageNotRead{u"Лист %1 отчета не прочитан: %2", u"Аркуш %1 звiту не прочитано: %2",
                                         u"Page %1 of the report was not read: %2"};
constexpr ThreeLanguageText kPageNotPrinted{u"Лист %1 отчета не напечатан", u"Аркуш %1 звiту не надруковано",
                                            u"Page %1 of the report was not printed"};

// A text report line is at most this wide: the footer with its page count.
constexpr int kReportColumns = kPageMargin + kFooterPrefixBlanks + 16;
// Where a printed page's text stands: the sheet's margins, and the paragraph
// indent of 10 points.
constexpr qreal kSheetMarginMm = 10;
// Points to millimetres: 10 * 25.4 / 72 is about 3.53, so the text starts about 13.53 mm from the
// sheet's left edge.
constexpr qreal kIndentMm = 10 * 25.4 / 72;

QPushButton *button(QWidget *parent, const char *name, const char16_t *caption)
{
    auto *control = new QPushButton(QString::fromUtf16(caption), parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

// The lines of a page as one job; lines beyond a sheet go on to the next sheet.
report::Document pageDocument(const QStringList &lines, const report::FontSpec &font)
{
    report::Document document;
    const QSizeF paper = document.paperSize();
    const qreal height = report::lineHeight(font);
    const qreal left = kSheetMarginMm + kIndentMm;
    // For instance, a sheet 297 mm high with lines of 4 mm takes (297 - 20) / 4 = 69 lines. The
    // lower limit of 1 keeps the loop below advancing when a line is higher than the usable sheet.
    const int perSheet = std::max(1, int((paper.height() - 2 * kSheetMarginMm) / height));
    // The test for 0 gives an empty page one blank sheet instead of a document without pages. With
    // 69 lines a sheet, 150 lines start sheets at 0, 69 and 138.
    for (int first = 0; first == 0 || first < lines.size(); first += perSheet) {
        report::Page &page = document.pages.emplace_back();
        page.number = int(document.pages.size());
        for (int line = first; line < std::min<qsizetype>(first + perSheet, lines.size()); ++line) {
            // The row is counted from the sheet's own first line, so each sheet starts again at
            // the top margin.
            const QRectF box(left, kSheetMarginMm + (line - first) * height, paper.width() - left - kSheetMarginMm,
                             height);
            page.texts.push_back({.text = lines[line], .font = font, .colour = Qt::black, .box = box});
        }
    }
    return document;
}

} // namespace

TListRep::TListRep(UiLanguage language, QWidget *parent) : QDialog(parent), language_(language)
{
    setObjectName(QStringLiteral("ListRep"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(ui::designFont(QStringLiteral("Courier New"), 9));
    List1->setSelectionMode(QAbstractItemView::NoSelection);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    PrevL = button(Panel1, "PrevL", kPrevious);
    NextL = button(Panel1, "NextL", kNext);
    Button3 = button(Panel1, "Button3", kPrint);
    Button1 = button(Panel1, "Button1", kExit);
    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *control : {PrevL, NextL, Button3, Button1})
        buttons->addWidget(control);
    Panel1->adjustSize();
    connect(PrevL, &QPushButton::clicked, this, &TListRep::PrevLClick);
    connect(NextL, &QPushButton::clicked, this, &TListRep::NextLClick);
    // Printing from the button runs inside tellingPrintedFiles; a direct call of Button3Click goes
    // without it.
    connect(Button3, &QPushButton::clicked, this,
            [this] { tellingPrintedFiles(this, language_, [this] { Button3Click(); }); });
    connect(Button1, &QPushButton::clicked, this, &TListRep::Button1Click);
    resize(900, 700);
}

// Only stores the description. Nothing is redrawn here, so call it before the window is shown.
void TListRep::setPages(TextReportPages pages)
{
    pages_ = std::move(pages);
}

// Each show event goes back to page 1 and sets both buttons to match; a report of one page has
// neither enabled.
void TListRep::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeControls(30);
    currentPage_ = 1;
    PrevL->setEnabled(false);
    NextL->setEnabled(pages_.count > 1);
    showPage();
}

void TListRep::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeControls(60);
}

// The list centred, as high as the window less the panel and `heightLess`; the panel
// 2 pixels below it, at its left edge.
void TListRep::placeControls(int heightLess)
{
    // The width of the widest report line in zeros, which stand for any character because the font
    // is monospaced, plus the scroll bar and both frame edges. A narrower window limits it.
    const int wanted = List1->fontMetrics().horizontalAdvance(QString(kReportColumns, QLatin1Char('0'))) +
                       List1->verticalScrollBar()->sizeHint().width() + 2 * List1->frameWidth();
    const int listWidth = std::min(wanted, width());
    // In a window 700 high with a panel of 25, a resize leaves 700 - 25 - 60 = 615 for the list. A
    // very low window gives 0, not a negative height.
    const int listHeight = std::max(0, height() - Panel1->height() - heightLess);
    List1->setGeometry((width() - listWidth) / 2, 0, listWidth, listHeight);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap: a list
    // 615 high ends at 614 and the panel starts at 617.
    Panel1->move(List1->x(), List1->geometry().bottom() + 1 + 2);
}

// A page that cannot be read leaves the list empty without a message; the reason is told only when
// printing.
void TListRep::showPage()
{
    List1->clear();
    if (const std::optional<QStringList> lines = readTextPage(pages_, currentPage_))
        List1->addItems(*lines);
}

// Stepping back from any page leaves a next one, so NextL is enabled without a test; the limit of
// 1 holds for direct calls too.
void TListRep::PrevLClick()
{
    currentPage_ = std::max(1, currentPage_ - 1);
    PrevL->setEnabled(currentPage_ > 1);
    NextL->setEnabled(true);
    showPage();
}

void TListRep::NextLClick()
{
    currentPage_ = std::min(pages_.count, currentPage_ + 1);
    PrevL->setEnabled(true);
    NextL->setEnabled(currentPage_ < pages_.count);
    showPage();
}

// One failed page does not stop the others: failures are collected and told together after the
// last page.
void TListRep::Button3Click()
{
    report::PrintSession session;
    // Cancelling the print dialog keeps the window open and the page files in place.
    if (!session.choose(this))
        return;
    const report::FontSpec font{.face = List1->font().family(), .points = List1->font().pointSizeF()};
    QStringList failures;
    for (int page = 1; page <= pages_.count; ++page) {
        QString error;
        const std::optional<QStringList> lines = readTextPage(pages_, page, &error);
        if (!lines) {
            // The error goes in last, so a percent sign in its text is not taken for a
            // placeholder.
            failures.append(inLanguage(kPageNotRead, language_).arg(page).arg(error));
            continue;
        }
        // The page number is part of the job name: page 2 of a report named "Rep" prints as
        // "Rep2".
        if (!session.print(pageDocument(withPageCount(*lines, pages_.count), font),
                           pages_.baseName + QString::number(page))) {
            failures.append(inLanguage(kPageNotPrinted, language_).arg(page));
            continue;
        }
        // Reached only after a successful print. Files of failed pages stay until the window
        // closes.
        QFile::remove(pages_.pagePath(page));
    }
    for (const QString &failure : failures)
        qCWarning(lcViewer).noquote() << failure;
    if (!failures.isEmpty())
        ui::messageBox(this, failures.join(QLatin1Char('\n')), windowTitle(), ui::MB_OK | ui::MB_ICONWARNING,
                       language_);
    // QDialog turns closing a visible window into reject(), which calls done(), so the files of
    // failed pages are deleted there.
    close();
}

void TListRep::Button1Click()
{
    close();
}

void TListRep::done(int result)
{
    // A failed deletion is only logged, and the window closes all the same.
    if (!removeTextPages(pages_))
        qCWarning(lcViewer).noquote()
            << QStringLiteral("page files %1 of %2 were not all deleted").arg(pages_.baseName, pages_.folder);
    QDialog::done(result);
}

// The dialog neither fills the list nor reports the choice: the caller adds the items to ListBox1
// and reads its current row after exec() returns Accepted.
TRepListD::TRepListD(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RepListD"));
    setWindowTitle(QStringLiteral("Отчеты"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace qm::viewer
