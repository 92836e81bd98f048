#pragma once
// The few pictures the run screens build over and over: the white nine-slice
// bar and block that the theme tints, and sprites from the sprite sheet,
// with one log line (and null) when a picture is missing.
#include <string>

#include "engine/base/Geometry.h"

namespace eng {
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

} // namespace runart
