/* Preloaded into the benchmark driver to price the flush before the rename:
   fsync and fdatasync return at once, so a run under it differs from a
   normal run only by the flush. */
int fsync(int fd) {
  (void)fd;
  return 0;
}

int fdatasync(int fd) {
  (void)fd;
  return 0;
}
