/* The floor a whole tobrel-cli process is measured against: a small C program that does
 * only the file work a job can't avoid, and starts as fast as a program can.
 *
 *   bench_floor                      does nothing (the start of a small C program)
 *   bench_floor read A B             streams both files in 256 KiB pieces, counting the
 *                                    differing bytes (a comparison's least)
 *   bench_floor write A B SIZE OUT   the same, then writes SIZE bytes to OUT through a
 *                                    temporary file beside it: fsync, rename, fsync of the
 *                                    folder (a patch writer's least)
 *   bench_floor copy FROM OUT        copies FROM into a temporary file beside OUT with
 *                                    copy_file_range, then fsync, rename, fsync of the
 *                                    folder (a durable copy: an applier's least)
 *   bench_floor rewrite ROM AT SIZE  reads SIZE bytes at AT of ROM in one read and writes
 *                                    them back there in one write, then fsync (a table
 *                                    changed in place: an import's least)
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kPiece = 256 * 1024 };

static unsigned char pieceA[kPiece];
static unsigned char pieceB[kPiece];

static long StreamBoth(const char* a, const char* b) {
  int fdA = open(a, O_RDONLY);
  int fdB = open(b, O_RDONLY);
  if (fdA < 0 || fdB < 0) return -1;
  long differing = 0;
  for (;;) {
    ssize_t gotA = read(fdA, pieceA, kPiece);
    ssize_t gotB = read(fdB, pieceB, kPiece);
    if (gotA < 0 || gotB < 0) return -1;
    ssize_t got = gotA < gotB ? gotA : gotB;
    for (ssize_t i = 0; i < got; ++i) differing += pieceA[i] != pieceB[i];
    if (got < kPiece) break;
  }
  close(fdA);
  close(fdB);
  return differing;
}

/* A temporary file in OUT's folder, renamed over OUT once synced. */
static int OpenTemporary(const char* out, char* temporary, size_t size) {
  snprintf(temporary, size, "%s.floor-XXXXXX", out);
  return mkstemp(temporary);
}

static int Publish(int fd, const char* temporary, const char* out) {
  if (fsync(fd) != 0 || close(fd) != 0 || rename(temporary, out) != 0) return 1;
  char folderName[4096];
  snprintf(folderName, sizeof folderName, "%s", out);
  int folder = open(dirname(folderName), O_RDONLY | O_DIRECTORY);
  if (folder < 0) return 1;
  fsync(folder);
  close(folder);
  return 0;
}

static int Write(long size, const char* out) {
  char temporary[4096];
  int fd = OpenTemporary(out, temporary, sizeof temporary);
  if (fd < 0) return 1;
  memset(pieceA, 0, sizeof pieceA);
  for (long left = size; left > 0;) {
    size_t want = left < kPiece ? (size_t)left : kPiece;
    if (write(fd, pieceA, want) != (ssize_t)want) return 1;
    left -= (long)want;
  }
  return Publish(fd, temporary, out);
}

static int Copy(const char* from, const char* out) {
  int source = open(from, O_RDONLY);
  struct stat status;
  if (source < 0 || fstat(source, &status) != 0) return 1;
  char temporary[4096];
  int fd = OpenTemporary(out, temporary, sizeof temporary);
  if (fd < 0) return 1;
  for (off_t left = status.st_size; left > 0;) {
    ssize_t copied = copy_file_range(source, NULL, fd, NULL, (size_t)left, 0);
    if (copied <= 0) return 1;
    left -= copied;
  }
  close(source);
  return Publish(fd, temporary, out);
}

static int Rewrite(const char* rom, long at, long size) {
  int fd = open(rom, O_RDWR);
  if (fd < 0 || size <= 0 || size > kPiece) return 1;
  if (pread(fd, pieceA, (size_t)size, at) != size) return 1;
  if (pwrite(fd, pieceA, (size_t)size, at) != size || fsync(fd) != 0) return 1;
  return close(fd) != 0;
}

int main(int argc, char** argv) {
  if (argc == 1) return 0;
  if (argc == 4 && strcmp(argv[1], "read") == 0) return StreamBoth(argv[2], argv[3]) < 0;
  if (argc == 6 && strcmp(argv[1], "write") == 0) {
    if (StreamBoth(argv[2], argv[3]) < 0) return 1;
    return Write(atol(argv[4]), argv[5]);
  }
  if (argc == 4 && strcmp(argv[1], "copy") == 0) return Copy(argv[2], argv[3]);
  if (argc == 5 && strcmp(argv[1], "rewrite") == 0) return Rewrite(argv[2], atol(argv[3]), atol(argv[4]));
  fputs("usage: bench_floor [read A B | write A B SIZE OUT | copy FROM OUT | rewrite ROM AT SIZE]\n",
        stderr);
  return 2;
}
