#pragma once
// What the screen tour checks on the running scene, read from the scene
// graph as a player would see it, and the tour's screenshots.
//
// - Every visible label lies inside the visible rectangle, and so does every
//   small picture placed beside a text (a coin, a mode icon, a "NEW" mark).
//   Whatever lies wholly outside (a page scrolled away) is not seen and not
//   judged; inside a clipped area only the part the clip keeps counts.
// - A button's title lies inside its frame.
// - No visible, enabled button is fully covered by a touch-swallowing node
//   above it: touches are probed through the dispatcher's listeners (began,
//   then cancelled at once) at five points of the button. Buttons under a
//   node that takes touches everywhere (a modal pop-up) are not judged.
// - With the holiday decoration on, nothing that shows text or takes a tap
//   lies under the garland or the snow band.
#include <string>
#include <vector>

namespace eng {
class Scene;
}

namespace tour {

// One line per fault, naming the node and where it lies.
std::vector<std::string> checkScene(eng::Scene* scene);

// The running scene drawn offscreen, one pixel per visible design point,
// written as a PNG; false when it could not be written.
bool shoot(const std::string& path);

// The folder the tour writes its screenshots to: $BRISKO_TOUR_DIR, else
// the build's "tour" folder.
std::string shotFolder();

} // namespace tour
