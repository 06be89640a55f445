// The table's memory on Windows: pages of its own from VirtualAlloc, which
// start on a boundary of the allocation granularity (64 KB) and are given
// back whole. A table of at least one large page asks for large pages first,
// so that random probes rarely miss the TLB as well as the cache; Windows
// gives them only to an account with the "Lock pages in memory" right
// (SeLockMemoryPrivilege), else the table takes normal pages.
#include "platform/memory.h"

#include <windows.h>

namespace {

// Whether this process may lock pages in memory: the right is enabled once,
// at the first large table.
bool may_lock_pages() {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
    return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  bool enabled = false;
  if (LookupPrivilegeValueA(nullptr, "SeLockMemoryPrivilege", &privileges.Privileges[0].Luid) &&
      AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr))
    enabled = GetLastError() == ERROR_SUCCESS; // not ERROR_NOT_ALL_ASSIGNED
  CloseHandle(token);
  return enabled;
}

class WindowsTableMemory : public TableMemory {
public:
  void* allocate(size_t bytes) const override {
    const size_t large = GetLargePageMinimum();
    if (large != 0 && bytes >= large) {
      static const bool mayLock = may_lock_pages();
      if (mayLock) {
        const size_t rounded = (bytes + large - 1) / large * large;
        if (void* block = VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES,
                                       PAGE_READWRITE))
          return block;
      }
    }
    return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  }
  void release(void* block, size_t) const override { VirtualFree(block, 0, MEM_RELEASE); }
};

} // namespace

const TableMemory& system_table_memory() {
  static const WindowsTableMemory memory;
  return memory;
}
