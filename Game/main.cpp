#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "Game/binding/record.h"
#include "engine/runner.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures and their textures are blocks of a few MiB that come and go
    // with the rooms: each gets pages of its own, which go back to the
    // system when it is freed. Left to itself the allocator raises this
    // threshold as such blocks are freed and keeps their memory: a tour of
    // the rooms then peaks about a quarter higher (see the README).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return eng::runGameMain(argc, argv, &InitLLVM);
}
