// Not built yet: hands straight back to the main menu.
#include "scores/NameEntry.h"

namespace zyzy {

Screen nameEntry(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
