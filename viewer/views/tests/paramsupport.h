#pragma once

#include "adapter/tests/parametersupport.h"
#include "testsupport/regionalformats.h"
#include "viewer/views/params.h"
#include "viewer/views/tests/viewsupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Texts as text in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The parameter, accumulated and gas composition views over ident, stat, mgnov,
// Smgnov and gasfxp rows that the adapter's identification, static, current-value
// and gas decoders stored, with small name tables statList and mgnList.
namespace qm::viewer::test {

#ifdef VIEWS_GOLDEN_DIR
// A golden file of the views' tests, as text.
inline QString golden(const char *name)
{
    QFile file(QStringLiteral(VIEWS_GOLDEN_DIR "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
#endif

class ViewerParamsTest : public ViewerTablesTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    // Computers (run 1 of each):
    static constexpr int kTarvenix = 1; // family 1, two orifice runs, contract hour 10:00
    static constexpr int kBoard27 = 2;  // family 2, firmware 37 on board 27, an orifice
    static constexpr int kCounter = 3;  // family 2, firmware 38 on board 20, a counter
    static constexpr int kRisen = 5;    // family 2, firmware 37 until 1 June 2025, then 40
    static constexpr int kOldBoard = 6; // family 2, firmware 30 on board 1 as the demo's; identified by its test

    void SetUp() override;

    // A row of a name table under these keys, in the language Lang; each name is
    // `prefix` + the field's name ("s:Plotn").
    void putNames(const QString &table, const QVariantMap &keys, const QString &prefix) const;
    tables::Database types() const;

    // The pipe selected by the viewer's identification.
    void selectPipe(int computer);

    // The routines of the views and what they asked of the window.
    ViewResult runRoutine(const char *name);

    std::unique_ptr<ViewHarness> views;
    ParamViewHooks hooks;
    ViewRoutines routines;
    QStringList told;
    int closed = 0;
    QStringList handedTo;
};

} // namespace qm::viewer::test
