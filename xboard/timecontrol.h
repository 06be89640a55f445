// Time control and search limits: the clock the front end reports, the depth
// limit and the table size.
#pragma once

#include "xboard/session.h"

// Milliseconds one search may use: 10 for every whole second on the clock
// (centiseconds) plus the whole increment (seconds), in wrapping 32-bit
// arithmetic.
int time_budget_for(int clockCentiseconds, int incrementSeconds);
// The hard limit of one search: at most five budgets and a quarter of the
// clock less 50 ms, at least 0.
int time_limit_for(int clockCentiseconds, int budgetMs);

// Rows of the command table, each given the whole input line.
void command_time(XboardSession& s, const char* line);
void command_otim(XboardSession& s, const char* line);
void command_level(XboardSession& s, const char* line);
void command_sd(XboardSession& s, const char* line);
void command_memory(XboardSession& s, const char* line);
void command_cores(XboardSession& s, const char* line);
