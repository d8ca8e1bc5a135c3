// The default font comes from the system's font lookup: a sans-serif font
// that draws text, and a clear error naming what was looked for when the
// system has none.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render.h"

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

}  // namespace
