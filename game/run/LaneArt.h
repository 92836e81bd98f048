#pragma once
// The pieces the lane modes build the same way: the hero sprite running its
// animation, the coin spinning in the theme colour, the lane line, the score
// counter, the player's name over a match hero, the match's 3-2-1-GO
// countdown, and the crash and coin bursts. Each answers null (with a log
// line from the cache or here) when its picture is missing, so a scene built
// without some pictures still plays.
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {
class Label;
class Node;
class Scale9Sprite;
class Sprite;
}
class LaneGeometry;
class LoadingLayer;

class LaneArt {
public:
    static constexpr int kHeroCount = 10;

    // The stored chosen hero, 0-based; an index outside the ten heroes is
    // logged and hero 0 runs.
    static int storedHero();
    // Entry `i` of the mixed line-up (1-based hero ids) as a 0-based hero;
    // `fallback` when the list has no such entry or it names no hero.
    static int mixHero(const std::vector<int>& list, size_t i, int fallback);

    // Hero `heroIndex` (0-based) as its first run frame, tagged standing and
    // running its six-frame animation; not yet added.
    static eng::Sprite* hero(int heroIndex);
    // The coin, spinning and tinted with the theme colour; not yet added.
    static eng::Sprite* coin();
    // A lane line: a theme-tinted white bar `width` wide and 10 high.
    static eng::Scale9Sprite* laneLine(float width);
    // The lines of all lanes, across the visible width at z `z` of `parent`.
    static void addLaneLines(eng::Node* parent, const LaneGeometry& lanes, int z);
    // What every lane mode lays first: the holiday decoration (no snow) and
    // an opaque layer of the theme's background colour at z `z`.
    static void addBackdrop(eng::Node* layer, int z);
    // A theme-tinted white block of `size`.
    static eng::Scale9Sprite* block(const eng::Size& size);
    // The score counter in the bitmap font "number.fnt" (the system font
    // when the font is missing), theme colour, anchored at its top right
    // 8 points in from the visible right and 6 below the visible top.
    static eng::Label* scoreLabel(const std::string& text, const eng::Rect& visible);
    // A player's name over a match hero: system font, size 20, theme colour,
    // centred 1.15 of the hero's height above its bottom; added to the hero.
    static eng::Label* nameLabel(eng::Sprite* hero, const std::string& name);
    // The waiting layer at z 999 of `scene`, counting 3-2-1-GO; the match
    // starts with "MATCH_START__NOTIFICATION" (posted at GO on player one's
    // device). Null (logged) when it could not be built.
    static LoadingLayer* matchCountdown(eng::Node* scene);

    // The crash burst at a hero, z 1 of `parent`.
    static void crashBurst(eng::Node* parent, const eng::Vec2& at, int z = 1);
    // The coin burst in the theme colour, z 1 of `parent`.
    static void coinBurst(eng::Node* parent, const eng::Vec2& at);
    // A hero met the coin: its sound and burst, the coin leaves `parent`
    // (`coin` becomes null) and counts for the run.
    static void collectCoin(eng::Node* parent, eng::Sprite*& coin);
};
