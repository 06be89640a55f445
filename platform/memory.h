// Large memory for the transposition table, as the system gives it.
#pragma once

#include "search/tablememory.h"

// The system's memory for the table (one object for the life of the
// process).
const TableMemory& system_table_memory();
