// Packs PNG files into one sprite sheet: DIR/Name.plist (frames named after
// the files) and DIR/Name.bsa (the sheet's pixels as an enciphered texture
// archive). Shelf packing, tallest first, 2-pixel padding, at most 4096
// pixels wide.
//
//   pack_sheet --key K1,K2,K3,K4 --out DIR/Name FILE.png...
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "engine/base/ReleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Image.h"
#include "engine/scene/SheetArchive.h"

namespace {

// Kept between neighbouring pieces and also along all four sheet edges, so a piece needs its own
// width plus twice this to fit.
constexpr int kPadding = 2;
// A power of two, so doubling from 64 lands exactly on it. Only the width is capped; the height
// grows as needed.
constexpr int kMaxWidth = 4096;

// One input image with its top-left corner in the sheet; x and y mean nothing until placeOnShelves
// has run.
struct Piece {
    std::string name;
    eng::Ref<eng::Image> image;
    int x = 0, y = 0;
};

// Splits on '/' only: "art/ui/ok.png" gives "ok.png", and a path without a slash comes back whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Works character by character, so the '&' of an entity it has just written is not escaped again.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The result is the exit code for a bad command line, 2; failures after the arguments are accepted
// exit with 1.
int usage() {
    std::fprintf(stderr, "usage: pack_sheet --key K1,K2,K3,K4 --out DIR/Name FILE.png...\n");
    return 2;
}

// Places the pieces on shelves of width `width`; answers the sheet height.
int placeOnShelves(std::vector<Piece>& pieces, int width) {
    // With width 64 and pieces 30x20, 20x10, 20x10, the first two land at (2,2) and (34,2). The
    // third would end at 56+20+2=78, so it opens a shelf at y=2+20+2=24, and the height is
    // 24+10+2=36.
    int x = kPadding, y = kPadding, shelf = 0;
    for (Piece& p : pieces) {
        int w = p.image->getWidth(), h = p.image->getHeight();
        // A fresh shelf must hold any piece, which the caller ensures by choosing a width of at
        // least the widest piece plus both margins.
        if (x + w + kPadding > width) {
            y += shelf + kPadding;
            x = kPadding;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += w + kPadding;
        shelf = std::max(shelf, h);
    }
    return y + shelf + kPadding;
}

} // namespace

int main(int argc, char** argv) {
    std::string keyText, out;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--key" && i + 1 < argc) keyText = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a.rfind("--", 0) == 0) return usage();
        else files.push_back(a);
    }
    eng::SheetArchive::Key key;
    if (keyText.empty() || out.empty() || files.empty()) return usage();
    if (!eng::SheetArchive::parseKey(keyText, key)) {
        std::fprintf(stderr, "pack_sheet: the key must be four 32-bit numbers separated by commas\n");
        return 2;
    }

    std::vector<Piece> pieces;
    std::set<std::string> names;
    long long area = 0;
    int widest = 0;
    for (const std::string& f : files) {
        Piece p;
        p.name = baseName(f);
        // Frames are keyed by bare file name, so a/x.png and b/x.png would claim the same plist
        // key.
        if (!names.insert(p.name).second) {
            std::fprintf(stderr, "pack_sheet: two files are named \"%s\"\n", p.name.c_str());
            return 1;
        }
        p.image = eng::Image::create();
        if (!p.image->initWithImageFile(f)) {
            std::fprintf(stderr, "pack_sheet: cannot read \"%s\"\n", f.c_str());
            return 1;
        }
        widest = std::max(widest, p.image->getWidth());
        // Each image is counted with one padding per axis; widening before the multiplication
        // keeps the product from overflowing int.
        area += static_cast<long long>(p.image->getWidth() + kPadding) * (p.image->getHeight() + kPadding);
        pieces.push_back(std::move(p));
    }
    if (widest + 2 * kPadding > kMaxWidth) {
        std::fprintf(stderr, "pack_sheet: an image is wider than the sheet may be (%d)\n", kMaxWidth);
        return 1;
    }
    // Tallest first lets the first piece on a shelf set its height. Stability keeps equal heights
    // in command-line order, so the same command gives the same layout.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.image->getHeight() > b.image->getHeight();
    });

    // The narrowest power of two that keeps the sheet roughly square.
    int width = 64;
    // With widest 100 and area 30000, 64 and 128 are too small (128*128=16384) and 256 is taken.
    // At the cap the loop stops even if the area is larger, and the sheet becomes taller than
    // wide.
    while (width < kMaxWidth && (width < widest + 2 * kPadding || static_cast<long long>(width) * width < area))
        width *= 2;
    int height = placeOnShelves(pieces, width);

    // Four bytes per pixel, zeroed so the padding and unused shelf ends stay blank.
    std::vector<uint8_t> sheet(static_cast<size_t>(width) * height * 4, 0);
    for (const Piece& p : pieces) {
        int w = p.image->getWidth();
        // Copied row by row because a sheet row is longer than an image row.
        for (int row = 0; row < p.image->getHeight(); ++row)
            std::memcpy(sheet.data() + (static_cast<size_t>(p.y + row) * width + p.x) * 4,
                        p.image->getData() + static_cast<size_t>(row) * w * 4, static_cast<size_t>(w) * 4);
    }
    std::vector<uint8_t> archive = eng::SheetArchive::pack(sheet, width, height, key);
    if (archive.empty()) {
        std::fprintf(stderr, "pack_sheet: cannot compress the sheet\n");
        return 1;
    }

    std::string archiveName = baseName(out) + ".bsa";
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "    <key>frames</key>\n    <dict>\n";
    // Placement is finished and each piece carries its position, so reordering now affects only
    // the order of plist entries.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.name < b.name; });
    for (const Piece& p : pieces) {
        int w = p.image->getWidth(), h = p.image->getHeight();
        char buf[512];
        // Pieces are neither trimmed nor rotated, hence the zero offset and a source rectangle
        // equal to the full image.
        std::snprintf(buf, sizeof buf,
                      "        <key>%s</key>\n        <dict>\n"
                      "            <key>frame</key>\n            <string>{{%d,%d},{%d,%d}}</string>\n"
                      "            <key>offset</key>\n            <string>{0,0}</string>\n"
                      "            <key>rotated</key>\n            <false/>\n"
                      "            <key>sourceColorRect</key>\n            <string>{{0,0},{%d,%d}}</string>\n"
                      "            <key>sourceSize</key>\n            <string>{%d,%d}</string>\n"
                      "        </dict>\n",
                      xmlEscape(p.name).c_str(), p.x, p.y, w, h, w, h, w, h);
        plist += buf;
    }
    char meta[512];
    std::snprintf(meta, sizeof meta,
                  "    </dict>\n    <key>metadata</key>\n    <dict>\n"
                  "        <key>format</key>\n        <integer>2</integer>\n"
                  "        <key>size</key>\n        <string>{%d,%d}</string>\n"
                  "        <key>textureFileName</key>\n        <string>%s</string>\n"
                  "    </dict>\n</dict>\n</plist>\n",
                  width, height, xmlEscape(archiveName).c_str());
    plist += meta;

    auto* files_ = eng::FileUtils::getInstance();
    // The archive goes first; if that fails, the plist is not written.
    if (!files_->writeDataToFile(archive, out + ".bsa") || !files_->writeStringToFile(plist, out + ".plist")) {
        std::fprintf(stderr, "pack_sheet: cannot write \"%s.bsa\" / \"%s.plist\"\n", out.c_str(), out.c_str());
        return 1;
    }
    std::printf("pack_sheet: %zu frames into %s.plist + %s (%dx%d)\n", pieces.size(), out.c_str(),
                archiveName.c_str(), width, height);
    // Lets go of the images before the pool is drained; the count printed above needs the list
    // still filled.
    pieces.clear();
    eng::ReleasePool::getInstance()->drain();
    return 0;
}
