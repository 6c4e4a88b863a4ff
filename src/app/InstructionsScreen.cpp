// Not built yet: hands straight back to the main menu.
#include "app/InstructionsScreen.h"

namespace zyzy {

Screen instructionsScreen(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
