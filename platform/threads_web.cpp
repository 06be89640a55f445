// Threads in the browser: the build without WebAssembly threads runs on its
// one thread alone; the threaded build (a worker for each thread, over shared
// memory) runs as many as the device has cores.
#include "platform/threads.h"

#if defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten/threading.h>
#endif

int system_thread_limit() {
#if defined(__EMSCRIPTEN_PTHREADS__)
  const int cores = emscripten_num_logical_cores();
  return cores > 1 ? cores : 1;
#else
  return 1;
#endif
}
