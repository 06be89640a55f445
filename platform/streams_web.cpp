// In the browser the output's lines go to the worker's messages through the
// runtime's print (web/engine/glue.js): bytes as they are, already.
#include "platform/streams.h"

void prepare_standard_streams() {}
