/*
 * Puts the path of an ini file that is not text into a fixed Russian warning and shows it as a
 * modal box.
 */
#include "platform/ui/iniwarning.h"

#include "platform/profile/textcheck.h"
#include "platform/ui/messagebox.h"

namespace qm::ui {

namespace {

constexpr char16_t kNotText[] =
    u"Файл %1 не является текстовым.\nНастройки взяты по умолчанию, в этот файл ничего не записывается.";

} // namespace

void warnIfNotText(const QString &iniPath, QWidget *parent)
{
    // The empty caption makes the box bear the application's name.
    if (profile::isNotTextFile(iniPath))
        messageBox(parent, QString::fromUtf16(kNotText).arg(iniPath), QString(), MB_ICONWARNING);
}

} // namespace qm::ui
