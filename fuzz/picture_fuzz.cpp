// Fuzzes the game's picture reader: any bytes, as a PNG file or a packed
// picture, either read into a picture of the size its header gives or are
// refused with a reason; nothing may crash. Asked for a size, nothing else
// is ever read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/picture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int want : {0, 4}) {
        plat::Image img;
        std::string err;
        const plat::PictureRead read = plat::readPicture(data, size, img, err, want, want);
        const plat::PictureHead head = plat::pictureHead(data, size);
        switch (read) {
            case plat::PictureRead::Done:
                if (img.rgba.size() != size_t(img.w) * size_t(img.h) * 4 || !head.sized ||
                    head.w != uint32_t(img.w) || head.h != uint32_t(img.h) ||
                    (want && (img.w != want || img.h != want)))
                    __builtin_trap();
                break;
            case plat::PictureRead::Broken:
                if (err.empty()) __builtin_trap();
                break;
            case plat::PictureRead::WrongSize:
                if (!want || !img.rgba.empty()) __builtin_trap();
                break;
            case plat::PictureRead::Unsupported:
                if (head.kind != plat::PictureKind::Png) __builtin_trap();
                break;
        }
    }
    return 0;
}
