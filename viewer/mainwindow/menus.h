#pragma once

#include "common/language.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <span>

class QAction;
class QMainWindow;
class QMenu;

// The main window's menus as data: the main menu and the pop-up menus of the list,
// the graph, the comparison and the object-tree editor, each item under the name
// of its component and with the form's Russian caption; the row of the caption
// table "Languag" that captions it in the interface language; the request menu with
// its captions in three languages.
namespace qm::viewer {

struct MenuEntry {
    enum class Kind { Item, Check, Submenu, Separator };

    const char *name;   // the component's name, the object name of its action
    const char *parent; // the menu it belongs to: kMainMenu, a pop-up menu or a submenu
    Kind kind;
    const char16_t *caption;
    int languageRow = 0; // 0: captioned elsewhere
};

inline constexpr char kMainMenu[] = "MainMenu1";
// The pop-up menus: of the list, of the graph, of the comparison grid, of the
// object-tree editor and of the left tree while the editor is open.
inline constexpr const char *kPopupMenus[] = {"PopList1", "Graf_Pop", "PopE", "PopTree", "PopEsc1"};

std::span<const MenuEntry> menuEntries();

// The controls outside the menus that the caption table captions too.
struct CaptionedControl {
    const char *name;
    int languageRow;
};
std::span<const CaptionedControl> captionedControls();

// The rows of "Languag" that caption nothing.
bool isUnusedLanguageRow(int row);

// The request menu "Запрос": items 1..12, their components and captions.
inline constexpr char kRequestMenu[] = "Zapros";
QString requestItemName(int item);
QString requestItemCaption(int item, UiLanguage language);

// The menus built into a window; every action is found by its component's name.
class MainMenus {
  public:
    explicit MainMenus(QMainWindow *window);

    QAction *action(const char *name) const;
    QMenu *popup(const char *name) const;

  private:
    QHash<QString, QAction *> actions_;
    QHash<QString, QMenu *> menus_;
};

} // namespace qm::viewer
