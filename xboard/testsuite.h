// The built-in test suite ("test").
#pragma once

#include "xboard/session.h"

// Runs the six test positions to depth 9 and prints the report; the caller
// ends the process afterwards.
void command_test(XboardSession& s);
