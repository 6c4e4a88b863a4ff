// Not built yet: hands straight back to the main menu.
#include "game/LevelEnd.h"

namespace zyzy {

Screen levelEnd(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
