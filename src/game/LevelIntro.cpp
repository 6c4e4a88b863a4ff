// Not built yet: hands straight back to the main menu.
#include "game/LevelIntro.h"

namespace zyzy {

Screen levelIntro(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
