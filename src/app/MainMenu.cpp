// Until the menu is built, start-up ends here: a line of text, then Enter ends the program.
#include "app/MainMenu.h"

#include "app/Keys.h"
#include "platform/Machine.h"

namespace zyzy {

namespace {
constexpr int kMessageRow = 12;
constexpr int kMessageColumn = 7;
}  // namespace

Screen mainMenu(Machine& pc, GameState&) {
    pc.display.setTextCursor(kMessageRow, kMessageColumn);
    pc.display.printText("ZY ZY ZY - press Enter to quit", true);
    waitForEnter(pc);
    return Screen::programEnd;
}

}  // namespace zyzy
