#!/bin/sh
# Fails when a core file other than the platform file (src/core/files/platform_*.cpp)
# uses a call or header of one operating system: POSIX descriptors, locks, syncs and
# file identity, or their Windows counterparts. The core has to build for Linux and
# Windows alike, and MinGW quietly provides some POSIX headers, so the cross build alone
# would not catch them all. Comments are left out of the search.
core="$1"

headers='#[[:space:]]*include[[:space:]]*<(unistd|fcntl|dirent|pwd|grp|dlfcn|pthread|poll|termios|libgen|fnmatch|glob|sched|semaphore|spawn|syslog|utime|strings|err|getopt|windows|io|direct|share|winbase|fileapi|shlobj)\.h>'
subfolders='#[[:space:]]*include[[:space:]]*<(sys|netinet|arpa|linux)/'
calls='(^|[^[:alnum:]_.>])(::)?(flock|lockf|fsync|fdatasync|fcntl|ioctl|mkstemps?|mkostemps?|mkdtemp|ftruncate|fchmod|fchown|chown|lchown|chmod|unlink|realpath|readlink|symlink|link|getuid|geteuid|getpid|getppid|usleep|nanosleep|pipe|fork|vfork|execvp?|execl|dup2?|isatty|poll|mmap|munmap|setenv|unsetenv|popen|pclose|opendir|readdir|closedir|getpwuid|fileno|_fileno|fdopen|_fdopen|_open_osfhandle|_get_osfhandle|(f|l)?stat(64)?|lseek|pread|pwrite)[[:space:]]*\('
# open, close, read and write on descriptors: called as ::open(...) or on something named
# like a descriptor (a lambda called write is fine).
descriptors='(::(open|close|read|write)[[:space:]]*\()|(^|[^[:alnum:]_.>:])(open|close|read|write)[[:space:]]*\([[:space:]]*[[:alnum:]_]*([fF]d|[dD]escriptor)[^[:alnum:]_]'
names='(^|[^[:alnum:]_])(O_(RDONLY|WRONLY|RDWR|CREAT|EXCL|TRUNC|APPEND|NONBLOCK|CLOEXEC|DIRECTORY|NOFOLLOW|SYNC|DSYNC|BINARY)|S_IS(REG|DIR|FIFO|CHR|BLK|LNK|SOCK)|S_I[RWX](USR|GRP|OTH)|st_(dev|ino|mode|uid|gid|nlink)|F_(GETFL|SETFL|SETLK|SETLKW|GETLK)|LOCK_(EX|SH|NB|UN)|struct[[:space:]]+stat|(localtime|gmtime|strerror|ctime|asctime)_r|LockFileEx|UnlockFileEx|FlushFileBuffers|CreateFileW?|MoveFileExW?|ReplaceFileW?|GetFileInformationByHandle|HANDLE)([^[:alnum:]_]|$)'

found=$(find "$core" -type f \( -name '*.cpp' -o -name '*.h' \) ! -path '*/files/platform_*.cpp' | sort |
  while read -r file; do
    sed 's|//.*||' "$file" | grep -nE "$headers|$subfolders|$calls|$descriptors|$names" | sed "s|^|$file:|"
  done)
if [ -n "$found" ]; then
  echo "$found" >&2
  echo "these core lines use a call of one operating system; such calls belong in src/core/files/platform_posix.cpp and platform_windows.cpp, behind src/core/files/platform.h" >&2
  exit 1
fi
exit 0
