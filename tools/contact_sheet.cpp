// Puts screenshots side by side into one picture, each scaled down with its
// label under it, under a title: the whole game at one glance.
//
//   contact_sheet OUT.png TITLE PICTURE LABEL [PICTURE LABEL]...
//
// The pictures are PNG files; a missing or unreadable one leaves a grey
// cell with its label and a note, so one room that failed does not hide the
// others. Exit code 0 when the sheet was written, 1 when not, 2 on bad usage.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png.h"
#include "platform/render.h"

namespace {

constexpr int kColumns = 6;
constexpr int kThumbW = 256, kThumbH = 192;
constexpr int kGap = 8, kLabelH = 20, kTitleH = 36;

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (argc - 3) % 2 != 0) {
        std::cerr << "usage: contact_sheet OUT.png TITLE PICTURE LABEL [PICTURE LABEL]...\n";
        return 2;
    }
    std::string outPath = argv[1], title = argv[2];
    int cells = (argc - 3) / 2;
    int rows = std::max(1, (cells + kColumns - 1) / kColumns);
    int w = kGap + kColumns * (kThumbW + kGap);
    int h = kTitleH + rows * (kThumbH + kLabelH + kGap) + kGap;

    std::string err;
    auto r = plat::Renderer::create(plat::Renderer::Mode::Offscreen, "contact sheet", w, h, err);
    if (!r) {
        std::cerr << "contact_sheet: " << err << "\n";
        return 1;
    }
    r->setTarget(-1);
    r->clear({40, 40, 44, 255});
    const plat::Color ink{235, 235, 235, 255}, missing{90, 90, 96, 255};
    plat::FontId titleFont = r->defaultFont(20), labelFont = r->defaultFont(12);
    r->drawText(titleFont, title, float(kGap), 6, plat::HAlign::Left, plat::VAlign::Top, ink);
    for (int i = 0; i < cells; ++i) {
        std::string picture = argv[3 + 2 * i], label = argv[4 + 2 * i];
        float x = float(kGap + (i % kColumns) * (kThumbW + kGap));
        float y = float(kTitleH + (i / kColumns) * (kThumbH + kLabelH + kGap));
        plat::RectF cell{x, y, float(kThumbW), float(kThumbH)};
        std::vector<uint8_t> bytes;
        int tw = 0, th = 0;
        plat::TextureId t = -1;
        if (readFile(picture, bytes))
            t = r->createTextureFromPng(bytes.data(), bytes.size(), tw, th, err);
        if (t >= 0) {
            r->drawTexture(t, {0, 0, 0, 0}, cell, 1.0f, {255, 255, 255, 255});
            r->destroyTexture(t);
        } else {
            r->fillRect(cell, missing);
            r->drawText(labelFont, "no picture", x + kThumbW / 2.0f, y + kThumbH / 2.0f,
                        plat::HAlign::Center, plat::VAlign::Middle, ink);
            std::cerr << "contact_sheet: " << picture << ": no picture\n";
        }
        r->drawText(labelFont, label, x + kThumbW / 2.0f, y + float(kThumbH) + 3,
                    plat::HAlign::Center, plat::VAlign::Top, ink);
    }
    plat::Image sheet;
    if (!r->readPixels(sheet) || !plat::savePng(sheet, outPath, err)) {
        std::cerr << "contact_sheet: " << outPath << ": cannot write " << err << "\n";
        return 1;
    }
    return 0;
}
