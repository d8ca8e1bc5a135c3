// Large blocks of pixels (decoded pictures, textures on the software
// renderer) on the system's huge pages where it offers them: faulting in a
// picture of many MiB a 4 KiB page at a time costs more than decoding it.
// Where the system has no huge pages this changes nothing.
#pragma once

#include <cstddef>

namespace plat {

// Asks for huge pages for the whole huge pages within [p, p + n), before
// they are first touched.
void adviseHugePages(void* p, size_t n);

// SDL's own large blocks (the pixels of its textures) come from huge pages
// from now on; its small ones from the C library as before. Safe to call
// more than once, and after SDL has allocated.
void useHugePagesForSdl();

}  // namespace plat
