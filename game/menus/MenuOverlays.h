#pragma once
// Which of the main menu's neighbours are overlays: the coin screen, the
// notices and reward pop-ups, the upgrade and lock prompts, the novice gift,
// the achievement board, the hero-unlock page and toasts. The mode menus see
// every touch before anything else does (they must, to turn under the
// buttons), so they ask this before taking one: a tap never reaches a mode
// menu under an overlay, whichever overlay it is and whoever opened it.
namespace eng {
class Node;
}

class MenuOverlays {
public:
    // True when a visible child of `parent` is an overlay.
    static bool hasOverlayAmong(const eng::Node* parent);
    static bool isOverlay(const eng::Node* node);
};
