#pragma once
// The few pictures the run screens and the modes build over and over: the
// white nine-slice bar and block that the theme tints, sprites from the
// sprite sheet and the particle bursts, with one log line (and null, or
// nothing shown) when a picture or an effect is missing.
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace eng {
class Node;
class Scale9Sprite;
class Sprite;
}

namespace runart {

// A nine-slice of the image "white_node.png" stretched to `size`; null
// (logged) when the image is missing.
eng::Scale9Sprite* whiteNode(const eng::Size& size);
// A sprite of a sheet frame; null (logged by the cache) when it is missing.
eng::Sprite* frameSprite(const std::string& frameName);
// The untrimmed size of a sheet frame; zero when it is missing.
eng::Size frameSize(const std::string& frameName);
// A particle burst from `file` at `at` on `parent` (z `z`), staying where it
// was born and removing itself when done; tinted `tint` when given.
void addBurst(eng::Node* parent, const char* file, const eng::Vec2& at, const eng::Color4F* tint, int z = 1);
// The see-through tint a coin burst takes from a colour.
eng::Color4F burstTint(const eng::Color3B& color);
// The coin burst in that tint.
void addCoinBurst(eng::Node* parent, const eng::Vec2& at, const eng::Color3B& color);
// Loads the game's sprite sheet ("Assets.plist", with its key) unless it is
// in the frame cache already.
void loadSheet();

} // namespace runart
