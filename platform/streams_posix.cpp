// On a POSIX system the standard streams carry bytes as they are already.
#include "platform/streams.h"

void prepare_standard_streams() {}
