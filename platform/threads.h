// How many threads the system lets one search run on.
#pragma once

// The most threads a search may use here; 0 when the system sets no bound of
// its own (the engine's MAX_THREADS holds). 1: the program runs on one
// thread alone and offers no choice.
int system_thread_limit();
