// Not built yet: hands straight back to the main menu.
#include "game/GameOver.h"

namespace zyzy {

Screen gameOver(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
