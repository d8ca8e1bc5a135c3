// The default font comes from the system's font lookup: a sans-serif font
// that draws text, and a clear error naming what was looked for when the
// system has none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/render.h"
#include "tests/support/engine_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(FontLookup, TheDefaultFontIsTheSystemsSansSerifAndDrawsText) {
    std::string err;
    const std::string file = plat::fontFile(plat::kDefaultFontPattern, err);
    ASSERT_FALSE(file.empty()) << err;
    EXPECT_TRUE(fs::is_regular_file(file)) << file;
    auto r = plat::Renderer::create(plat::Renderer::Mode::Offscreen, "", 64, 32, err);
    ASSERT_TRUE(r) << err;
    plat::FontId f = r->defaultFont(14);
    ASSERT_NE(f, -1) << "the default font " << file << " does not open";
    EXPECT_GT(r->textWidth(f, "Pig"), 10);
    EXPECT_EQ(r->defaultFont(14), f) << "one font per size";
    plat::FontId byPath = r->loadFont(file, 14, err);
    ASSERT_NE(byPath, -1) << err;
    EXPECT_EQ(r->textWidth(byPath, "Pig"), r->textWidth(f, "Pig")) << "the very file looked up";
}

// A system whose font configuration holds no fonts: the lookup names the
// pattern, and a renderer draws no text but goes on.
TEST(FontLookup, WithoutAnyFontTheErrorNamesWhatWasLookedFor) {
    const fs::path dir = fs::temp_directory_path() / ("no_fonts_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n"
                                         "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                         "<fontconfig></fontconfig>\n";
    setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
    std::string err;
    const std::string file = plat::fontFile(plat::kDefaultFontPattern, err);
    auto r = plat::Renderer::create(plat::Renderer::Mode::Offscreen, "", 64, 32, err);
    plat::FontId f = r ? r->defaultFont(14) : -2;
    unsetenv("FONTCONFIG_FILE");
    fs::remove_all(dir);

    EXPECT_EQ(file, "");
    EXPECT_NE(err.find("\"sans-serif:scalable=true\""), std::string::npos) << err;
    EXPECT_NE(err.find("fontconfig"), std::string::npos) << err;
    ASSERT_TRUE(r);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(r->textWidth(f, "Pig"), 0);
    r->drawText(f, "Pig", 2, 2, plat::HAlign::Left, plat::VAlign::Top, plat::Color{});
}

// A font file is read only if it is a regular file, like every other input:
// anything else is refused at once, named as what it is (a FIFO would stall
// the game, a device would never end).
struct FontPathCase {
    const char* what;
    std::function<std::string(const fs::path& dir)> make;  // the path to load
    const char* said;
};

class FontFileCheck : public ::testing::TestWithParam<FontPathCase> {};

TEST_P(FontFileCheck, AnythingButARegularFileIsRefusedAndNamed) {
    const FontPathCase& c = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("font_check_" + std::to_string(getpid()) + "_" + c.what);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = c.make(dir);
    std::string err;
    auto r = plat::Renderer::create(plat::Renderer::Mode::Offscreen, "", 64, 32, err);
    ASSERT_TRUE(r) << err;
    EXPECT_EQ(r->loadFont(path, 14, err), -1) << c.what;
    EXPECT_NE(err.find(path + ": the font file " + c.said), std::string::npos) << err;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FontFileCheck,
    ::testing::Values(FontPathCase{"directory",
                                   [](const fs::path& d) {
                                       fs::create_directory(d / "f.ttf");
                                       return (d / "f.ttf").string();
                                   },
                                   "is a directory"},
                      FontPathCase{"fifo",
                                   [](const fs::path& d) {
                                       const std::string p = (d / "f.ttf").string();
                                       EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
                                       return p;
                                   },
                                   "is a FIFO, not a regular file"},
                      FontPathCase{"device",
                                   [](const fs::path& d) {
                                       fs::create_symlink("/dev/zero", d / "f.ttf");
                                       return (d / "f.ttf").string();
                                   },
                                   "is a character device, not a regular file"},
                      FontPathCase{"dangling_link",
                                   [](const fs::path& d) {
                                       fs::create_symlink(d / "gone.ttf", d / "f.ttf");
                                       return (d / "f.ttf").string();
                                   },
                                   "is a symbolic link to nothing"},
                      FontPathCase{"missing",
                                   [](const fs::path& d) { return (d / "f.ttf").string(); },
                                   "is missing"}),
    [](const auto& info) { return std::string(info.param.what); });

// A game's font whose file is a FIFO: the game goes on with the default
// font, and the console says which font and why.
TEST(FontFileCheck, AGameFontThatIsNoFileFallsBackToTheDefault) {
    fx::TestGame g;
    g.line("font caption file \"caption.ttf\" size 14");
    g.object("a", {});
    g.room("r1", "layer \"L\" depth 0\ninstance 100001 a layer \"L\" at 0 0");
    const std::string path = g.dir() + "/caption.ttf";
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    g.start();
    plat::FontId f = g.engine().fontFor(0);
    EXPECT_NE(f, -1);
    EXPECT_EQ(f, g.engine().renderer().defaultFont(14));
    ASSERT_EQ(g.console().size(), 1u);
    EXPECT_NE(g.console()[0].find("font caption: "), std::string::npos) << g.console()[0];
    EXPECT_NE(g.console()[0].find(path + ": the font file is a FIFO, not a regular file"),
              std::string::npos)
        << g.console()[0];
}

}  // namespace
