// Checks a drop-in video with the game's own rule for opening videos and
// copies it beside the packed game data, so that a video the game could not
// play stops the build with the message the game would give.
//
//   ios_video SOURCE DEST
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "platform/video.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: ios_video SOURCE DEST\n";
        return 2;
    }
    const std::string source = argv[1], dest = argv[2];
    std::string err;
    if (!plat::VideoDecoder::open(source, err)) {
        std::cerr << "ios_video: " << err << "\n";
        return 1;
    }
    // Written beside the destination first, then renamed over it: a failed
    // copy never leaves half a video behind.
    const std::string part = dest + ".part";
    std::error_code ec;
    fs::copy_file(source, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, dest, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(part, ignored);
        std::cerr << "ios_video: " << dest << ": cannot write: " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
