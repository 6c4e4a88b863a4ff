// Not built yet: hands straight back to the main menu.
#include "app/SetupScreen.h"

namespace zyzy {

Screen setupScreen(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
