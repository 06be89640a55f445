// The reporter of the running front end.
#include "search/report.h"

const SearchReporter* search_reporter = nullptr;
