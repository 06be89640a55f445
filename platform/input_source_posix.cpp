// The input on a POSIX system: plain read(2) of the descriptor, with a
// poll(2) of no wait when only what is waiting may be taken.
#include "platform/input_source.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

void input_source_open(InputSource& source, int fd) { source.fd = fd; }

int input_source_read(InputSource& source, char* buffer, int size, int waitMs) {
  if (source.fd < 0) return INPUT_ENDED;
  if (waitMs >= 0) {
    pollfd pfd = {source.fd, POLLIN, 0};
    const int ready = poll(&pfd, 1, waitMs);
    if (ready <= 0) return 0;
    if ((pfd.revents & POLLNVAL) != 0) return INPUT_ENDED;
    // POLLHUP and POLLERR come with a read that reports the end.
  }
  for (;;) {
    const ssize_t n = read(source.fd, buffer, size_t(size));
    if (n > 0) return int(n);
    if (n < 0 && errno == EINTR) {
      if (waitMs >= 0) return 0;
      continue;
    }
    if (n < 0 && errno == EAGAIN) return 0;
    return INPUT_ENDED;
  }
}
