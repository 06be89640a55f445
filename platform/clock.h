// The system's clocks, as the engine reads them: the wall clock and the
// process CPU clock of this process.
#pragma once

#include "search/clock.h"

// The clocks of the system the program runs on (one object for the life of
// the process).
const Clocks& system_clocks();
