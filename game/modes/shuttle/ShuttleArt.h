#pragma once
// What the Shuttle courses build over and over: the chosen hero and its
// run animation, the floor strips, the coins and their collection, and
// bursts of particles. Missing pictures log once and give null.
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {
class ClippingNode;
class Label;
class Node;
class Sprite;
}

namespace shuttleart {

// Every hero of the Shuttle courses carries this node tag; the contact
// listener tells the hero from the course by it.
inline constexpr int kHeroTag = -100;
inline constexpr int kHeroGroup = 2;

// The 0-based hero that runs: the first of the mixed line-up when that is
// chosen, else the liked hero.
int chosenHero();
eng::Sprite* heroSprite(int hero);
void runHeroAnimation(eng::Sprite* sprite, int hero);
// A strip of "white_node.png" as wide as given and one floor strip high.
eng::Sprite* whiteStrip(float width);
// The band from y0 to y1, x 0 to width, cut out as one course lane: a
// clipping node tagged `tag`, added to the parent at z 1. Null when the
// engine cannot make one.
eng::ClippingNode* addLaneClipper(eng::Node* parent, int tag, float y0, float y1, float width);
// The white strip that closes the courses from above, in the given colour,
// its lower left corner at height y, added to the parent at z 1.
void addTopStrip(eng::Node* parent, float width, float y, const eng::Color3B& color);
// The run's time, "0.0" in "number.fnt" (the system font when it is
// missing), at 0.8 scale; the caller places it.
eng::Label* timeLabel();
// A spinning coin, half size, standing on its anchor, in the theme colour.
eng::Sprite* coinSprite();
// The node's bounding box in world space.
eng::Rect worldBox(const eng::Node* node);
eng::Vec2 worldPosition(const eng::Node* node);
// The sound, the burst in the theme colour where the coin was, and one more
// coin for the run. The caller drops the coin.
void collectCoin(eng::Sprite* coin);

} // namespace shuttleart
