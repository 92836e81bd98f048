#pragma once
// Small pieces the Loop, AA, Intersect and piano modes build over and over:
// which hero stands in a lane, the theme colours, the coin and crash bursts,
// the animated coin, the score label in the top right corner and sprites of
// plain images cut to a rectangle. Each missing picture or font gives one log
// line and null (or a fallback), never a crash.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {
class Label;
class Node;
class Sprite;
}

namespace modekit {

constexpr int kHeroCount = 10;
// The red accent of the start row, failure flashes and the theme-0 dots.
inline const eng::Color3B kRedAccent{255, 78, 80};

eng::Color3B foreground();
eng::Color3B background();

// The 1-based hero of the stored choice; a stored index outside the heroes
// is logged and hero 1 stands in.
int chosenHero();
// The 1-based hero of lane `index` (0-based): the mixed line-up's entry
// while the mixed choice is on and the line-up is not empty, else the chosen
// hero. A line-up too short for the lane, or holding an unknown hero, leaves
// that lane to the chosen hero.
int laneHero(int index);
bool isLineUpInUse();

// Whether coins appear during runs.
bool isCoinsShown();

// A burst that removes itself when done, staying where it was born, added
// to `parent` at z 1.
void crashBurst(eng::Node* parent, const eng::Vec2& at);
// The coin pick-up burst in the theme's foreground colour, alpha 0.4.
void coinBurst(eng::Node* parent, const eng::Vec2& at);

// The turning coin "jinbi00" (six frames of `frameDelay` s), tinted with the
// foreground colour; null when its frames are missing.
eng::Sprite* coinSprite(float frameDelay);

// A sprite of the frame "role%d_00.png" running its six-frame walk.
eng::Sprite* heroSprite(int hero);

// A sprite of a plain image whose texture rectangle (and content size) is
// `size`, stretched over it; null (logged) when the image is missing.
eng::Sprite* imageSprite(const std::string& file, const eng::Size& size);

// The score label: the bitmap font (the system font when it is missing),
// anchor (1, 1), 8 points in from the visible right edge and 6 down from the
// visible top. The system font's size is `fallbackSize`.
eng::Label* scoreLabel(const std::string& font, const std::string& text, float fallbackSize = 40.f);

// The node's position in world coordinates.
eng::Vec2 worldPosition(const eng::Node* node);
// The node's bounding box moved to its world position (centred on it).
eng::Rect worldBox(const eng::Node* node);

// The theme's background colour behind everything on `layer` (z -1).
void addBackground(eng::Node* layer);
// A new turning coin on `parent` at `at`, unless `coin` is still there (or
// its frames are missing).
void addCoin(eng::Node* parent, eng::Sprite*& coin, const eng::Vec2& at);
// The coin is picked up: the sound, its burst on `parent`, the coin gone and
// one more coin for the run.
void collectCoin(eng::Node* parent, eng::Sprite*& coin);

} // namespace modekit
