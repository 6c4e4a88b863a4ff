// Not built yet: hands straight back to the main menu.
#include "scores/HighScoreScreen.h"

namespace zyzy {

Screen highScoreScreen(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
