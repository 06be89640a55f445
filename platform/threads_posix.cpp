// A POSIX system starts as many threads as a search asks for.
#include "platform/threads.h"

int system_thread_limit() { return 0; }
