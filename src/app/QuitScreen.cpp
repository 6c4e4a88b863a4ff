// Not built yet: hands straight back to the main menu.
#include "app/QuitScreen.h"

namespace zyzy {

Screen quitScreen(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
