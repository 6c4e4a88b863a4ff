// Not built yet: hands straight back to the main menu.
#include "game/RouteInterlude.h"

namespace zyzy {

Screen routeInterlude(Machine&, GameState&) {
    return Screen::mainMenu;
}

}  // namespace zyzy
