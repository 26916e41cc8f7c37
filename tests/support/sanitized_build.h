#pragma once

// TOBREL_SANITIZED_BUILD is set where AddressSanitizer or ThreadSanitizer is built in.
// Their run-times make system calls of their own (a pipe to probe memory, the start-up's
// maps), and LeakSanitizer can't run under strace: tests that count the calls of the
// program itself run on plain builds only.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TOBREL_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TOBREL_SANITIZED_BUILD 1
#endif
#endif
