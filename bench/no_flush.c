/* Preloaded into the benchmark driver (and into Wine, whose FlushFileBuffers
   calls fsync) to price the flushes: fsync, fdatasync, syncfs and
   sync_file_range return at once, so a run under it differs from a normal
   run only by making nothing durable. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <unistd.h>

int fsync(int fd) {
  (void)fd;
  return 0;
}

int fdatasync(int fd) {
  (void)fd;
  return 0;
}

int syncfs(int fd) {
  (void)fd;
  return 0;
}

int sync_file_range(int fd, off_t offset, off_t nbytes, unsigned int flags) {
  (void)fd;
  (void)offset;
  (void)nbytes;
  (void)flags;
  return 0;
}
