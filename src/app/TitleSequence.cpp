// The title sequence is not drawn yet: start-up goes straight on to its defaults.
#include "app/TitleSequence.h"

namespace zyzy {

void titleSequence(Machine&, GameState&) {}

}  // namespace zyzy
