// LD_PRELOAD counter of heap allocations: malloc, calloc, realloc, aligned_alloc,
// posix_memalign and memalign calls are counted (operator new goes through malloc), and the
// count so far is written to standard error as "allocations N" on SIGUSR2. Used by measure.py
// to count allocations per frame in a window over some seconds.
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

namespace {
uint64_t count;
}

extern "C" {

void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_realloc(p, n);
}
void* memalign(size_t a, size_t n) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_memalign(a, n);
}
void* aligned_alloc(size_t a, size_t n) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    return __libc_memalign(a, n);
}
int posix_memalign(void** out, size_t a, size_t n) {
    __atomic_add_fetch(&count, 1, __ATOMIC_RELAXED);
    void* p = __libc_memalign(a, n);
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}

} // extern "C"

namespace {

void report(int sig) {
    (void)sig;
    char buf[40] = "allocations ";
    char digits[24];
    int n = 0;
    uint64_t v = count;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    size_t k = strlen(buf);
    while (n) buf[k++] = digits[--n];
    buf[k++] = '\n';
    (void)!write(2, buf, k);
}

__attribute__((constructor)) void install() {
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = report;
    sa.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &sa, nullptr);
}

} // namespace
