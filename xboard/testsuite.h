// The built-in test suite ("test").
#pragma once

#include "xboard/session.h"

// Runs the six test positions to depth 9 and prints the report; the caller
// ends the process afterwards.
void run_test_suite(XboardSession& s);
