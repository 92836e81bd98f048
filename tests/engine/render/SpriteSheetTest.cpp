/*
 * Checks packed sprite sheets from the raw archive up to drawn pixels. The first tests pack and
 * unpack in memory and parse keys; the SheetTest ones run the packing tool, load its plist and
 * archive through the SpriteFrameCache, and probe rendered frames. Others feed hand-written plists
 * and a turned picture through the same cache and sprite code. Frames, textures and the archive
 * key live in shared caches, so looping tests empty them between cases, and the key has to be set
 * before a sheet is added.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "engine/scene/SheetArchive.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/render/MediaFixture.h"
#include "tests/harness/RecordingMedia.h"

namespace eng::test {
namespace {

// packSheet passes these same four words to the tool, the first in decimal: 305419896 is
// 0x12345678. Change one and the other has to follow.
const SheetArchive::Key kKey{0x12345678u, 0x9abcdef0u, 42u, 7u};
// Differs from kKey in the last word alone, 8 against 7, so a reader that ignored that word would
// be caught.
const SheetArchive::Key kOtherKey{0x12345678u, 0x9abcdef0u, 42u, 8u};

// A 16 x 8 picture whose every pixel differs, so a misplaced byte shows.
std::vector<uint8_t> somePixels() {
    // Four bytes a pixel, so 16 x 8 gives 512 bytes; the size checks below count on that.
    std::vector<uint8_t> px(16 * 8 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + 3);
    return px;
}

// Proves one good round trip, then damages a copy of the same archive in one way per case and
// expects each to be refused with a message and no pixels.
TEST(SheetArchiveTest, ReadsBackOnlyWithTheSameKeyAndIntactBytes) {
    std::vector<uint8_t> pixels = somePixels();
    std::vector<uint8_t> archive = SheetArchive::pack(pixels, 16, 8, kKey);
    // The header-only case below cuts at 24 bytes, so the archive has to be longer than that for
    // the case to remove anything.
    ASSERT_GT(archive.size(), 24u);
    EXPECT_EQ(std::string(archive.begin(), archive.begin() + 4), "BSA2");

    std::vector<uint8_t> out;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(SheetArchive::unpack(archive.data(), archive.size(), kKey, width, height, out, error)) << error;
    EXPECT_EQ(out, pixels);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 8);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        SheetArchive::Key key;
    };
    // Toggles a single bit in the middle of the archive; XOR guarantees that the byte really
    // changes, whatever it held.
    std::vector<uint8_t> flipped = archive;
    flipped[flipped.size() / 2] ^= 0x40;
    std::vector<uint8_t> truncated(archive.begin(), archive.end() - 8);
    std::vector<uint8_t> badMagic = archive;
    badMagic[2] = 'X';
    std::vector<uint8_t> olderVersion = archive;
    // The fourth character of the tag carries the version, so "BSA2" becomes "BSA1" while the
    // first three still match.
    olderVersion[3] = '1';
    std::vector<uint8_t> hugeClaim = archive;
    hugeClaim[7] = 0x7f;
    std::vector<uint8_t> otherSize = archive;
    // The width was 16. At 15 x 8 the header asks for 480 bytes while 512 were packed.
    otherSize[4] = 15;   // 15 x 8: the pixels no longer fit
    std::vector<uint8_t> badCrc = archive;   // payload intact: only the checksum can tell
    // XOR again, so the stored checksum is sure to differ from the right one.
    badCrc[16] ^= 0x01;
    const Case cases[] = {{"wrong key", archive, kOtherKey},
                          {"flipped bit", flipped, kKey},
                          {"truncated", truncated, kKey},
                          {"bad magic", badMagic, kKey},
                          {"older version", olderVersion, kKey},
                          {"absurd size", hugeClaim, kKey},
                          {"size that does not match the pixels", otherSize, kKey},
                          {"damaged checksum", badCrc, kKey},
                          {"header only", std::vector<uint8_t>(archive.begin(), archive.begin() + 24), kKey}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so a message left by an earlier one can't satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(SheetArchive::unpack(c.bytes.data(), c.bytes.size(), c.key, width, height, out, error));
        EXPECT_FALSE(error.empty());
        // The good unpack above left 512 bytes in out, so the first case also shows that a failure
        // empties the caller's buffer instead of leaving old pixels there.
        EXPECT_TRUE(out.empty());
    }
    // 16 x 9 needs 576 bytes and only 512 are given; pack reports the mismatch by returning an
    // empty archive.
    EXPECT_TRUE(SheetArchive::pack(pixels, 16, 9, kKey).empty());
}

// Numbers may be decimal or 0x hex, with spaces around the commas, up to the largest 32-bit value.
TEST(SheetArchiveTest, KeysParseAsFourNumbers) {
    SheetArchive::Key k{};
    EXPECT_TRUE(SheetArchive::parseKey("1,2,3,4", k));
    EXPECT_EQ(k, (SheetArchive::Key{1, 2, 3, 4}));
    EXPECT_TRUE(SheetArchive::parseKey("0xFFFFFFFF, 0, 10 ,0x10", k));
    EXPECT_EQ(k, (SheetArchive::Key{0xFFFFFFFFu, 0, 10, 16}));
    // In order: nothing, too few, too many, not a number, negative, one past the 32-bit limit
    // (4294967295 is the last that fits), and an empty field.
    for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,x,4", "1,2,-3,4", "4294967296,1,2,3", "1,,2,3"})
        EXPECT_FALSE(SheetArchive::parseKey(bad, k)) << bad;
}

// The packing tool sits next to the test programs' folder in the build tree.
std::string packTool() {
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, so a system without /proc ends in
    // a skipped test and not a crash.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Tries the folder of the running test program first, then the one above it.
    for (auto dir : {exe.parent_path(), exe.parent_path().parent_path()}) {
        auto tool = dir / "pack_sheet";
        if (std::filesystem::exists(tool)) return tool.string();
    }
    // An empty path means "not found"; packSheet turns it into a skip.
    return {};
}

class SheetTest : public MediaTest {
protected:
    // Packs three pictures into Sheet.plist + Sheet.bsa with kKey.
    void packSheet() {
        // GTEST_SKIP and ASSERT_EQ return from this helper only, not from the test that called it.
        // That is why each caller asks IsSkipped() straight afterwards.
        std::string tool = packTool();
        if (tool.empty()) GTEST_SKIP() << "pack_sheet is not built";
        std::string red = writeSolidPng("red.png", 20, 10, Color4B(255, 0, 0, 255));
        std::string green = writeSolidPng("green.png", 8, 30, Color4B(0, 255, 0, 255));
        std::string blue = writeSolidPng("blue.png", 5, 5, Color4B(0, 0, 255, 255));
        // The tool gets a base path without an extension. The key mixes decimal and hex, so its
        // parser is exercised on both.
        std::string cmd = tool + " --key 305419896,0x9abcdef0,42,7 --out " + harness.assetRoot() + "Sheet " + red +
                          " " + green + " " + blue + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
};

TEST_F(SheetTest, PackedSheetLoadsWithItsKey) {
    packSheet();
    // Without this the test would go on after a skip and fail on a sheet that was not written.
    if (IsSkipped()) return;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->setArchiveKey(kKey);
    ASSERT_TRUE(cache->addSpriteFramesWithFile("Sheet.plist"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
    SpriteFrame* green = cache->getSpriteFrameByName("green.png");
    ASSERT_TRUE(green);
    // A solid picture has no transparent border to trim, so the frame's rect and its original size
    // agree.
    EXPECT_EQ(green->getRect().size, Size(8, 30));
    EXPECT_EQ(green->getOriginalSize(), Size(8, 30));

    Ref<Node> root(Node::create());
    for (const char* name : {"red.png", "green.png", "blue.png"}) {
        Sprite* s = Sprite::createWithSpriteFrameName(name);
        ASSERT_TRUE(s) << name;
        root->addChild(s);
    }
    // The children share one z order, so they stay in the order they were added: red, green, blue.
    root->getChildren()[0]->setPosition(Vec2(30, 30));
    root->getChildren()[1]->setPosition(Vec2(100, 100));
    root->getChildren()[2]->setPosition(Vec2(170, 170));
    // Sprites are centred on their position. Red is 20 x 10 at (30, 30) and covers x 20 to 40, y
    // 25 to 35; green is 8 x 30 at (100, 100) and covers x 96 to 104, y 85 to 115. The probes sit
    // one pixel inside opposite corners.
    auto r = render(root);
    // Padding keeps neighbours out of each frame, even at the edges.
    EXPECT_PIXEL(r, 21, 26, Color4B(255, 0, 0, 255));
    EXPECT_PIXEL(r, 39, 34, Color4B(255, 0, 0, 255));
    EXPECT_PIXEL(r, 97, 86, Color4B(0, 255, 0, 255));
    EXPECT_PIXEL(r, 103, 114, Color4B(0, 255, 0, 255));
    EXPECT_PIXEL(r, 170, 170, Color4B(0, 0, 255, 255));
}

TEST_F(SheetTest, WrongOrMissingKeyAddsNoFramesAndSaysWhy) {
    packSheet();
    if (IsSkipped()) return;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    // No key has been set yet in this test, so this is the missing-key case and gets its own
    // message.
    EXPECT_FALSE(cache->addSpriteFramesWithFile("Sheet.plist"));
    EXPECT_TRUE(harness.logContains("needs the archive key"));

    cache->setArchiveKey(kOtherKey);
    EXPECT_FALSE(cache->addSpriteFramesWithFile("Sheet.plist"));
    EXPECT_TRUE(harness.logContains("wrong key or damaged archive"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
    // A frame name the cache doesn't know gives a null sprite, so callers have to check.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("red.png"), nullptr);

    // The right key still works afterwards.
    cache->setArchiveKey(kKey);
    EXPECT_TRUE(cache->addSpriteFramesWithFile("Sheet.plist"));
}

// Describes one frame in formats 0 to 3 and expects the same rect, offset and original size from
// each.
TEST_F(MediaTest, FramePlistsOfEveryFormatGiveTheSameFrame) {
    writeSolidPng("plain.png", 32, 32, Color4B(255, 255, 255, 255));
    const char* head = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict><key>f.png</key><dict>";
    const char* tailFmt = "</dict></dict><key>metadata</key><dict><key>format</key><integer>%d</integer>"
                          "<key>textureFileName</key><string>plain.png</string></dict></dict></plist>";
    struct Case {
        int format;
        const char* body;
    } cases[] = {
        {0, "<key>x</key><real>2</real><key>y</key><real>3</real><key>width</key><real>4</real>"
            "<key>height</key><real>5</real><key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
            "<key>originalWidth</key><real>6</real><key>originalHeight</key><real>7</real>"},
        {1, "<key>frame</key><string>{{2,3},{4,5}}</string><key>offset</key><string>{1,-1}</string>"
            "<key>sourceSize</key><string>{6,7}</string>"},
        {2, "<key>frame</key><string>{{2,3},{4,5}}</string><key>offset</key><string>{1,-1}</string>"
            "<key>rotated</key><true/><key>sourceSize</key><string>{6,7}</string>"},
        {3, "<key>textureRect</key><string>{{2,3},{4,5}}</string><key>spriteSize</key><string>{4,5}</string>"
            "<key>spriteOffset</key><string>{1,-1}</string><key>spriteSourceSize</key><string>{6,7}</string>"
            "<key>textureRotated</key><true/><key>aliases</key><array><string>alias.png</string></array>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // All cases define "f.png"; without the purge a later case could pass on the frame of an
        // earlier one.
        purgeMediaCaches();
        char tail[400];
        std::snprintf(tail, sizeof tail, tailFmt, c.format);
        std::string name = "f" + std::to_string(c.format) + ".plist";
        ASSERT_TRUE(harness.writeAsset(name, std::string(head) + c.body + tail));
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name));
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("f.png");
        ASSERT_TRUE(f);
        EXPECT_EQ(f->getRect(), Rect(2, 3, 4, 5));
        EXPECT_EQ(f->getOffset(), Vec2(1, -1));
        EXPECT_EQ(f->getOriginalSize(), Size(6, 7));
        // Only the bodies for formats 2 and 3 carry a rotation key; the frame counts as unrotated
        // when there is none.
        EXPECT_EQ(f->isRotated(), c.format >= 2);
        EXPECT_EQ(SpriteFrameCache::getInstance()->hasSpriteFrame("alias.png"), c.format == 3);
        // A trimmed frame sits at its offset inside the untrimmed size.
        Sprite* s = Sprite::createWithSpriteFrame(f);
        // The size comes from the 6 x 7 original, not from the 4 x 5 rect that is stored in the
        // texture.
        EXPECT_EQ(s->getContentSize(), Size(6, 7));
    }
}

TEST_F(MediaTest, RotatedFrameIsTurnedBackWhenDrawn) {
    // The sheet holds a 10x20 picture (red top half, blue bottom) turned a
    // quarter clockwise: 20 wide, 10 high, red on the right.
    writePng("turned.png", 20, 10, [](int x, int) {
        return x >= 10 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });
    Texture2D* tex = TextureCache::getInstance()->addImage("turned.png");
    ASSERT_TRUE(tex);
    Ref<Node> root(Node::create());
    // The rect gives the size before turning, 10 x 20, although the picture takes up 20 x 10 in
    // the texture.
    Sprite* s = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(tex, Rect(0, 0, 10, 20), true, Vec2(), Size(10, 20)));
    s->setScale(4.f);
    s->setPosition(100, 100);
    root->addChild(s);
    auto r = render(root);
    // At scale 4 the sprite is 40 x 80 around (100, 100), from y 60 to 140. With y upwards, 130
    // lies in the top half and 70 in the bottom one.
    EXPECT_PIXEL(r, 100, 130, Color4B(255, 0, 0, 255));
    EXPECT_PIXEL(r, 100, 70, Color4B(0, 0, 255, 255));
}

} // namespace
} // namespace eng::test

namespace eng::test {
namespace {

// A preload may do the unpacking early, but adding the sheet still goes by the key set at that
// moment.
TEST_F(SheetTest, PreloadedSheetAddsTheSameFramesAndKeepsTheKeyRules) {
    packSheet();
    if (IsSkipped()) return;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    struct Case {
        const char* what;
        SheetArchive::Key preloadKey, addKey;
        bool loads;
    } cases[] = {
        {"same key", kKey, kKey, true},
        {"key changed before adding: unpacked again", kOtherKey, kKey, true},
        {"wrong key", kOtherKey, kOtherKey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frames and textures both go, so no case can draw what the one before it loaded.
        cache->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        cache->setArchiveKey(c.preloadKey);
        cache->preloadSpriteFramesWithFile("Sheet.plist");
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u) << "a preload adds no frames";
        cache->setArchiveKey(c.addKey);
        ASSERT_EQ(cache->addSpriteFramesWithFile("Sheet.plist"), c.loads);
        if (!c.loads) {
            EXPECT_TRUE(harness.logContains("wrong key or damaged archive"));
            // A refused sheet leaves no frame to draw, so the render check is for loading cases
            // only.
            continue;
        }
        Ref<Node> root(Node::create());
        Sprite* green = Sprite::createWithSpriteFrameName("green.png");
        ASSERT_TRUE(green);
        green->setPosition(Vec2(100, 100));
        root->addChild(green);
        auto r = render(root);
        EXPECT_PIXEL(r, 100, 100, Color4B(0, 255, 0, 255));
    }
    // A preload nobody adds is dropped with the frames.
    cache->setArchiveKey(kKey);
    cache->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
    cache->preloadSpriteFramesWithFile("Sheet.plist");
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

} // namespace
} // namespace eng::test
