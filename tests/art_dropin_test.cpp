// Drop-in art: the packer holds every data/art/*.png to the loader's own rule
// and fails the build with the loader's message; a good drop-in replaces the
// placeholder, and once it is removed the placeholder is back, with nothing
// stale left beside the packed data.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/png.h"
#include "platform/render.h"
#include "tests/support/hub_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kPacker = GAME_BINARY_DIR "/tools/ios_pack";

struct Packed {
    int code = -1;
    std::string err;
};

// A copy of the game's data sources (without any drop-ins of the tree's own).
void copySources(const fs::path& to) {
    fs::create_directories(to / "art");
    for (auto& e : fs::directory_iterator(GAME_SOURCE_DIR "/data"))
        if (e.path().extension() == ".ios") fs::copy_file(e.path(), to / e.path().filename());
}

Packed pack(const hub::Scratch& s) {
    std::string cmd = "'" + kPacker + "' '" + s.path("data") + "' '" + s.path("out/game.ios") +
                      "' 2>'" + s.path("err.txt") + "'";
    int status = std::system(cmd.c_str());
    Packed p;
    if (WIFEXITED(status)) p.code = WEXITSTATUS(status);
    p.err = hub::readFile(s.path("err.txt"));
    return p;
}

void writePng(const std::string& path, int w, int h) {
    plat::Image img{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 200)};
    std::string err;
    ASSERT_TRUE(plat::savePng(img, path, err)) << err;
}

std::string bytes(const std::string& path) { return hub::readFile(path); }

// "10_title.ios:LINE:", where the source defines the sprite.
std::string whereDefined(const std::string& sprite) {
    std::istringstream in(hub::readFile(GAME_SOURCE_DIR "/data/10_title.ios"));
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        if (line.rfind("sprite " + sprite + " ", 0) == 0)
            return "10_title.ios:" + std::to_string(n) + ": sprite " + sprite + ": picture ";
    }
    return "(not defined in 10_title.ios)";
}

TEST(ArtDropIns, ABadDropInFailsThePackWithTheLoadersMessage) {
    struct Case {
        const char* name;
        const char* file;  // under data/art/
        int w, h;          // a PNG of this size; 0: a text file
        std::string message;
        const char* link = nullptr;  // instead, a symbolic link to this name under data/art/
    };
    // spr_button_close: 2 frames of 48 x 48, defined in data/10_title.ios.
    const Case cases[] = {
        {"wrong size", "spr_button_close.png", 10, 10, whereDefined("spr_button_close")},
        {"wrong size", "spr_button_close.png", 10, 10,
         "spr_button_close.png is 10 x 10, expected a strip of 2 frames of 48 x 48"},
        {"one frame of two", "spr_button_close.png", 48, 48,
         "is 48 x 48, expected a strip of 2 frames of 48 x 48"},
        {"not a PNG", "spr_button_close.png", 0, 0, "spr_button_close.png is not a PNG file"},
        {"named after no sprite", "spr_no_such_sprite.png", 8, 8,
         "no sprite is named spr_no_such_sprite"},
        // Refused for what they are, not passed over.
        {"a link to nothing", "spr_button_close.png", 0, 0,
         "spr_button_close.png is a symbolic link to nothing", "gone.png"},
        {"a loop of links", "spr_button_close.png", 0, 0,
         "spr_button_close.png is a loop of symbolic links", "spr_button_close.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hub::Scratch s;
        copySources(s.path("data"));
        std::string art = s.path("data/art/") + c.file;
        if (c.link)
            fs::create_symlink(c.link, art);
        else if (c.w)
            writePng(art, c.w, c.h);
        else
            hub::writeFile(art, "not a picture\n");
        Packed p = pack(s);
        EXPECT_EQ(p.code, 1) << p.err;
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
        EXPECT_FALSE(fs::exists(s.path("out/game.ios")));
    }
}

TEST(ArtDropIns, ADropInReplacesThePlaceholderUntilItIsRemoved) {
    struct Case {
        const char* sprite;
        int w, h;  // the strip's size
    };
    // The glossary's labels take any strip of their size, whatever it draws
    // in the places that the placeholder leaves empty.
    const Case cases[] = {{"spr_button_close", 96, 48}, {"spr_glossary_labels", 180 * 219, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite);
        const std::string file = std::string(c.sprite) + ".png";
        hub::Scratch s;
        copySources(s.path("data"));
        writePng(s.path("data/art/" + file), c.w, c.h);
        fs::create_directories(s.path("out/sprites"));
        // From an older pack, or packed otherwise before.
        writePng(s.path("out/sprites/spr_gone_long_ago.png"), 4, 4);
        writePng(s.path("out/sprites/" + file), c.w, c.h);
        hub::writeFile(s.path("out/sprites/spr_gone_long_ago.pix"), "old\n");

        Packed p = pack(s);
        ASSERT_EQ(p.code, 0) << p.err;
        // Its pixels in packed pictures: one, or files of whole frames (the
        // labels).
        EXPECT_EQ(hub::packedStrip(s.path("out/sprites"), c.sprite).rgba,
                  hub::readPng(s.path("data/art/" + file)).rgba);
        EXPECT_EQ(fs::path(hub::packedFiles(s.path("out/sprites"), c.sprite).at(0)).extension(),
                  ".pix");
        for (const char* gone : {"spr_gone_long_ago.png", "spr_gone_long_ago.pix", file.c_str()})
            EXPECT_FALSE(fs::exists(s.path("out/sprites/") + gone)) << gone;
        // The packed data loads with it, by the loader's own checks.
        hub::Game g(s.path("out/game.ios"));
        EXPECT_EQ(g.room(), "r1_title");

        fs::remove(s.path("data/art/" + file));
        p = pack(s);
        ASSERT_EQ(p.code, 0) << p.err;
        plat::Image placeholder = hub::packedStrip(s.path("out/sprites"), c.sprite);
        EXPECT_EQ(placeholder.w, c.w);
        EXPECT_EQ(placeholder.h, c.h);
        std::vector<std::string> packed = hub::packedFiles(s.path("out/sprites"), c.sprite),
                                 built = hub::packedFiles(GAME_BINARY_DIR "/sprites", c.sprite);
        ASSERT_EQ(packed.size(), built.size());
        for (size_t k = 0; k < packed.size(); ++k)
            EXPECT_EQ(bytes(packed[k]), bytes(built[k])) << "the placeholder is not back";
    }
}

// A drop-in larger than one packed file is cut between its frames into files
// of as many frames as fit, each frame's pixels as the drop-in has them, and
// the packed data loads with them; packed again without it, the
// placeholder's own files replace those.
TEST(ArtDropIns, ALargeDropInIsPackedInFilesOfWholeFrames) {
    hub::Scratch s;
    copySources(s.path("data"));
    // spr_434_slides_02: 8 frames of 340 x 242, more than the 256 KiB of
    // pixels a packed file holds: a file a frame.
    const int frames = 8, w = 340, h = 242, perFile = 1;
    plat::Image strip{w * frames, h, std::vector<uint8_t>(size_t(w) * frames * h * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * frames; ++x) {
            uint8_t* p = &strip.rgba[(size_t(y) * size_t(strip.w) + size_t(x)) * 4];
            p[0] = uint8_t(30 * (x / w));
            p[1] = uint8_t(x % 251);
            p[2] = uint8_t(y);
            p[3] = 255;
        }
    std::string err;
    ASSERT_TRUE(plat::savePng(strip, s.path("data/art/spr_434_slides_02.png"), err)) << err;

    Packed p = pack(s);
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_NE(bytes(s.path("out/game.ios"))
                  .find("sprite spr_434_slides_02 frames 8 size 340 242 picture "
                        "\"sprites/spr_434_slides_02.pix\" group 1"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(s.path("out/sprites/spr_434_slides_02.pix")));
    for (int k = 0; k * perFile < frames; ++k) {
        SCOPED_TRACE("file " + std::to_string(k));
        plat::Image part = hub::readPictureFile(
            s.path("out/sprites/spr_434_slides_02-" + std::to_string(k) + ".pix"));
        int count = std::min(perFile, frames - k * perFile);
        ASSERT_EQ(part.w, w * count);
        ASSERT_EQ(part.h, h);
        for (int y = 0; y < h; ++y)
            ASSERT_EQ(0,
                      std::memcmp(
                          &part.rgba[size_t(y) * size_t(part.w) * 4],
                          &strip.rgba[(size_t(y) * size_t(strip.w) + size_t(k * perFile * w)) * 4],
                          size_t(part.w) * 4))
                << "row " << y;
    }
    hub::Game g(s.path("out/game.ios"));
    EXPECT_EQ(g.room(), "r1_title");

    fs::remove(s.path("data/art/spr_434_slides_02.png"));
    p = pack(s);
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(bytes(s.path("out/sprites/spr_434_slides_02-7.pix")),
              bytes(GAME_BINARY_DIR "/sprites/spr_434_slides_02-7.pix"))
        << "the placeholder is not back";
}

}  // namespace
