// Not built yet: hands straight back to the main menu.
#include "game/FlightLoop.h"

namespace zyzy {

Screen flightLoop(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
