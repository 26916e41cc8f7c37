#!/bin/sh
# The portability check must catch each kind of system call in a core file, let the
# platform file have them, and leave alike-looking standard C++ alone.
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core/files" "$tree/core/rom"

n=0
while IFS= read -r line; do
  n=$((n + 1))
  printf '%s\n' "$line" >"$tree/core/rom/bad_$n.cpp"
done <<'LINES'
#include <unistd.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <windows.h>
  if (flock(handle, 2) != 0) return false;
  if (lock(handle, LOCK_EX) != 0) return false;
  fsync(number);
  auto number = fileno(file);
  int fd = mkstemp(name.data());
  int flags = O_RDONLY | O_NONBLOCK;
  struct stat status {};
  if (fstat(handle, &info) == 0) {}
  if (S_ISREG(info.mode)) {}
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
  int fd = ::open(path.c_str(), flags);
  ::close(fd);
  close(outputFd);
  if (stat(path.c_str(), &info) != 0) return;
  FlushFileBuffers(handle);
LINES

cat >"$tree/core/rom/fine.cpp" <<'LINES'
// fsync, flock and ::open(fd) are named in comments only.
#include <filesystem>
  stream.open(path, std::ios::binary);
  file.Open(path);
  std::filesystem::status(path, code);
  auto write = [&](int record) {};
  write(record, rom, 3);
  reader->close();
  bool statusShown = IsOpen(file);
LINES
printf '#include <unistd.h>\nint fd = ::open(path, O_RDWR);\n' >"$tree/core/files/platform_posix.cpp"

output=$(sh "$check" "$tree/core" 2>&1)
status=$?
result=0
if [ $status -eq 0 ]; then
  echo "the check passed a core with POSIX calls in it" >&2
  result=1
fi
i=1
while [ $i -le $n ]; do
  if ! printf '%s\n' "$output" | grep -q "/bad_$i.cpp:"; then
    echo "missed: $(cat "$tree/core/rom/bad_$i.cpp")" >&2
    result=1
  fi
  i=$((i + 1))
done
if printf '%s\n' "$output" | grep -qE '/fine\.cpp:|/platform_posix\.cpp:'; then
  echo "flagged lines that are fine:" >&2
  printf '%s\n' "$output" | grep -E '/fine\.cpp:|/platform_posix\.cpp:' >&2
  result=1
fi
exit $result
