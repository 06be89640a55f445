// Standard input and output as the engine speaks through them: bytes as they
// are, a line ending in a newline alone on every system.
#pragma once

// Called once at start-up, before anything is read or written.
void prepare_standard_streams();
