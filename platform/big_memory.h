// Large blocks of pixels (decoded pictures) on the system's huge pages where
// it offers them: faulting in a picture of many MiB a 4 KiB page at a time
// costs more than decoding it. Where the system has no huge pages this
// changes nothing.
#pragma once

#include <cstddef>

namespace plat {

// Asks for huge pages for the whole huge pages within [p, p + n), before
// they are first touched.
void adviseHugePages(void* p, size_t n);

// Whether adviseHugePages asks at all (on by default; benchmarks measure
// without).
void setHugePageAdvice(bool on);

}  // namespace plat
