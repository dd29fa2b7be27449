#pragma once

#include "common/config/tarvenix.h"
#include "viewer/views/tests/listwindow.h"
#include "testsupport/application.h"
#include "viewer/core/viewerstate.h"
#include "viewer/views/viewresult.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>

#include <gtest/gtest.h>

#include <functional>

// A view's content laid out as the main window lays it out in MyList2, in the list's
// look of a Tarvenix.ini without font keys and the faces the complex installs:
// neither a column's caption nor a cell may be cut (drawn with "…").
namespace qm::viewer::test {

inline constexpr UiLanguage kThreeLanguages[] = {UiLanguage::Russian, UiLanguage::Ukrainian, UiLanguage::English};

// The views' texts in `language` from now on.
inline void speak(ViewerState &state, UiLanguage language)
{
    state.Language = language;
    state.context.Language = language;
    state.texts = InitLanguageTexts(language);
}

inline void expectNothingCut(const ViewResult &result)
{
    qm::test::application();
    ListWindow shown;
    const tarvenix::Tarvenix noFontKeys(QDir::temp().filePath(QStringLiteral("no-such-folder/Tarvenix.ini")));
    applyListLook(*shown.list, *shown.subtitle, readListFont(noFontKeys));
    shown.display.viewEnded(result, ViewEnd::ListShown, ListOpens::AtEnd);
    ui::ReportList &list = *shown.list;
    QHeaderView &header = *list.horizontalHeader();
    // The room the item delegate and the header keep beside a text.
    const int cellRoom = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    const int captionRoom = 2 * list.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const QFontMetrics cells(list.font());
    const QFontMetrics captions(header.font());
    for (int column = 0; column < list.columnCount(); ++column) {
        const int width = list.columnWidth(column);
        EXPECT_LE(captions.horizontalAdvance(list.caption(column)) + captionRoom, width)
            << "caption \"" << list.caption(column).toStdString() << "\"";
        for (int row = 0; row < list.rowCount(); ++row)
            EXPECT_LE(cells.horizontalAdvance(list.cell(row, column)) + cellRoom, width)
                << "cell \"" << list.cell(row, column).toStdString() << "\" under \""
                << list.caption(column).toStdString() << "\"";
    }
}

// The Russian list is the golden one (`golden` reads it); in every language nothing
// of the list is cut.
inline void expectGoldenLaidOut(const ViewResult &shown, UiLanguage language, const std::function<QString()> &golden)
{
    if (language == UiLanguage::Russian) {
        EXPECT_EQ(renderText(shown), golden());
    }
    expectNothingCut(shown);
}

} // namespace qm::viewer::test
