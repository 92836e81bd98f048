#include "tests/game/integration/ScreenTour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/EventTouch.h"
#include "engine/events/Touch.h"
#include "engine/render/SdlOffscreenRenderer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace tour {
namespace {

constexpr float kSlack = 1.f;          // points a box may pass an edge by (rounding of the art)
constexpr float kMarkSize = 240.f;     // a picture larger than this is art, not a mark
constexpr float kBesideText = 30.f;    // how near a text a mark sits
constexpr float kLeading = 0.12f;      // the part of a text's box above (and below) its letters
constexpr float kFrameWidth = 420.f;   // the largest nine-slice that frames a button's title
constexpr float kFrameHeight = 160.f;

eng::Rect worldBox(const eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return node->getNodeToWorldTransform().apply(eng::Rect(0.f, 0.f, s.width, s.height));
}

std::optional<eng::Rect> intersect(const eng::Rect& a, const eng::Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

bool inside(const eng::Rect& inner, const eng::Rect& outer, float slack = kSlack) {
    return inner.getMinX() >= outer.getMinX() - slack && inner.getMaxX() <= outer.getMaxX() + slack &&
           inner.getMinY() >= outer.getMinY() - slack && inner.getMaxY() <= outer.getMaxY() + slack;
}

// Overlap by more than the slack on both axes.
bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    auto o = intersect(a, b);
    return o && o->size.width > kSlack && o->size.height > kSlack;
}

float gap(const eng::Rect& a, const eng::Rect& b) {
    const float dx = std::max({0.f, a.getMinX() - b.getMaxX(), b.getMinX() - a.getMaxX()});
    const float dy = std::max({0.f, a.getMinY() - b.getMaxY(), b.getMinY() - a.getMaxY()});
    return std::hypot(dx, dy);
}

std::string describe(const eng::Rect& r) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f..%.0f x %.0f..%.0f]", r.getMinX(), r.getMaxX(), r.getMinY(), r.getMaxY());
    return buf;
}

std::string nameOf(const eng::Node* node) {
    if (auto* l = dynamic_cast<const eng::Label*>(node)) return "label \"" + l->getString() + "\"";
    if (auto* b = dynamic_cast<const eng::Button*>(node))
        return "button" + (b->getTitleText().empty() ? " tag " + std::to_string(b->getTag()) : " \"" + b->getTitleText() + "\"");
    std::string kind = dynamic_cast<const eng::MenuItem*>(node) ? "item" : dynamic_cast<const eng::Sprite*>(node) ? "sprite" : "node";
    std::string out = kind + " tag " + std::to_string(node->getTag());
    if (!node->getName().empty()) out += " \"" + node->getName() + "\"";
    // A picture is told by the texts inside it.
    for (const eng::Ref<eng::Node>& child : node->getChildren())
        if (auto* l = dynamic_cast<const eng::Label*>(child.get()); l && !l->getString().empty())
            return out + " (\"" + l->getString() + "\")";
    return out;
}

bool isAncestor(const eng::Node* maybe, const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (n == maybe) return true;
    return false;
}

// Seen: the node and all its parents are visible.
bool shown(const eng::Node* node) {
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

struct Seen {
    const eng::Node* node;
    eng::Rect box;                    // world box, cut to the clip that holds it
    bool clipped;
    int order = 0;                    // draw index
};

struct Walk {
    eng::Rect visible;
    std::vector<Seen> labels, sprites;
    std::vector<Seen> frames;                 // nine-slice frames of button size
    std::vector<eng::Ref<eng::Node>> buttons;   // eng::Button or eng::MenuItem, kept: probes may remove them
    std::vector<Seen> decoration;
    std::vector<int> buttonOrder;             // draw index of each button
    int drawn = 0;                            // nodes visited so far, in draw order
    int modal = -1;                           // draw index of the last full-screen layer that swallows touches
    int hidden = -1;                          // draw index of the last opaque full-screen colour layer
    std::vector<eng::Ref<eng::EventListener>> listeners;

    eng::Texture2D* top = eng::TextureCache::getInstance()->getTextureForKey("xmasTop.png");
    eng::Texture2D* bottom = eng::TextureCache::getInstance()->getTextureForKey("xmasBottom.png");

    void visit(const eng::Node* node, std::optional<eng::Rect> clip) {
        if (!node->isVisible()) return;
        if (auto* c = dynamic_cast<const eng::ClippingNode*>(node)) {
            eng::Rect r;
            if (!c->stencilBounds(node->getNodeToWorldTransform(), r)) return;
            auto cut = clip ? intersect(*clip, r) : std::optional<eng::Rect>(r);
            if (!cut) return;
            clip = cut;
        } else if (auto* layout = dynamic_cast<const eng::Layout*>(node); layout && layout->isClippingEnabled()) {
            auto cut = clip ? intersect(*clip, layout->getClippingRect()) : std::optional<eng::Rect>(layout->getClippingRect());
            if (!cut) return;
            clip = cut;
        }
        const int order = drawn++;
        const bool opaque = node->getDisplayedOpacity() > 8;
        if (!dynamic_cast<const eng::Menu*>(node) && inside(visible, worldBox(node)) && swallows(node)) modal = order;
        if (paintsOver(node) && inside(visible, worldBox(node))) hidden = order;
        if (auto* label = dynamic_cast<const eng::Label*>(node)) {
            if (opaque && !label->getString().empty()) add(labels, node, clip, order);
        } else if (auto* sprite = dynamic_cast<const eng::Sprite*>(node)) {
            const eng::Rect box = worldBox(node);
            if (top && sprite->getTexture() == top) decoration.push_back({node, box, false, order});
            else if (bottom && sprite->getTexture() == bottom) decoration.push_back({node, box, false, order});
            else if (opaque && box.size.width <= kMarkSize && box.size.height <= kMarkSize) add(sprites, node, clip, order);
        }
        if (dynamic_cast<const eng::Scale9Sprite*>(node) && opaque) {
            const eng::Rect box = worldBox(node);
            if (box.size.width <= kFrameWidth && box.size.height <= kFrameHeight) frames.push_back({node, box, clip.has_value(), order});
        }
        if (auto* b = dynamic_cast<const eng::Button*>(node)) {
            if (b->isEnabled() && b->isTouchEnabled()) {
                buttons.push_back(const_cast<eng::Node*>(node));
                buttonOrder.push_back(order);
            }
        } else if (auto* item = dynamic_cast<const eng::MenuItem*>(node)) {
            auto* menu = dynamic_cast<const eng::Menu*>(node->getParent());
            if (item->isEnabled() && menu && menu->isEnabled()) {
                buttons.push_back(const_cast<eng::Node*>(node));
                buttonOrder.push_back(order);
            }
        }
        node->sortAllChildren();
        for (const eng::Ref<eng::Node>& child : node->getChildren()) visit(child.get(), clip);
    }

    // A colour layer, or a panel with a solid background, that nothing shows through.
    static bool paintsOver(const eng::Node* node) {
        if (node->getDisplayedOpacity() != 255) return false;
        if (dynamic_cast<const eng::LayerColor*>(node)) return true;
        auto* panel = dynamic_cast<const eng::Layout*>(node);
        return panel && panel->getBackGroundColorType() == eng::Layout::BackGroundColorType::SOLID &&
               panel->getBackGroundColorOpacity() == 255;
    }

    bool swallows(const eng::Node* node) const {
        for (const auto& l : listeners)
            if (l->getAssociatedNode() == node && static_cast<eng::EventListenerTouchOneByOne*>(l.get())->isSwallowTouches())
                return true;
        return false;
    }

    void add(std::vector<Seen>& out, const eng::Node* node, const std::optional<eng::Rect>& clip, int order) {
        const eng::Rect box = worldBox(node);
        if (!clip) {
            out.push_back({node, box, false, order});
        } else if (auto cut = intersect(box, *clip)) {
            out.push_back({node, *cut, true, order});
        }
    }

    // Drops what an opaque full-screen layer drawn later hides.
    void dropHidden() {
        auto gone = [this](const Seen& s) { return s.order < hidden; };
        std::erase_if(labels, gone);
        std::erase_if(sprites, gone);
        std::erase_if(frames, gone);
        std::erase_if(decoration, gone);
        for (size_t k = buttons.size(); k-- > 0;)
            if (buttonOrder[k] < hidden) {
                buttons.erase(buttons.begin() + static_cast<long>(k));
                buttonOrder.erase(buttonOrder.begin() + static_cast<long>(k));
            }
    }
};

// A row of a list that scrolls past the top or bottom edge: a band as wide
// as the screen, shorter than it, crossing that edge. Its texts may be cut
// there as the list runs on.
bool inScrolledRow(const eng::Node* node, const eng::Rect& visible) {
    for (const eng::Node* n = node->getParent(); n && n->getParent(); n = n->getParent()) {
        const eng::Rect b = worldBox(n);
        if (b.size.width < visible.size.width - kSlack || b.size.height >= visible.size.height) continue;
        if (b.getMinY() < visible.getMinY() - kSlack || b.getMaxY() > visible.getMaxY() + kSlack) return true;
    }
    return false;
}

// Whether `r` lies partly on the screen, so that what passes the edge is cut.
bool onScreen(const eng::Rect& r, const eng::Rect& visible) { return intersect(r, visible).has_value(); }

// The node of the first swallowing listener (before `until`, when given)
// that claims a touch at `p`; the touch is cancelled at once.
struct Claim {
    eng::Ref<eng::Node> node;
    size_t index = 0;
};
Claim firstClaim(const std::vector<eng::Ref<eng::EventListener>>& listeners, const eng::Vec2& p, size_t until) {
    static int nextId = 900;
    for (size_t i = 0; i < listeners.size() && i < until; ++i) {
        auto* l = static_cast<eng::EventListenerTouchOneByOne*>(listeners[i].get());
        if (!l->onTouchBegan) continue;
        auto* touch = new eng::Touch(++nextId, p);
        touch->autorelease();
        eng::Ref<eng::Touch> keep(touch);
        eng::EventTouch began(eng::EventTouch::EventCode::Began);
        began.setTouches({touch});
        began.setCurrentTarget(l->getAssociatedNode());
        if (!l->onTouchBegan(touch, &began)) continue;
        eng::EventTouch cancelled(eng::EventTouch::EventCode::Cancelled);
        cancelled.setTouches({touch});
        cancelled.setCurrentTarget(l->getAssociatedNode());
        if (l->onTouchCancelled) l->onTouchCancelled(touch, &cancelled);
        if (l->isSwallowTouches()) return {l->getAssociatedNode(), i};
    }
    return {nullptr, listeners.size()};
}

} // namespace

std::vector<std::string> checkScene(eng::Scene* scene) {
    std::vector<std::string> faults;
    if (!scene) return {"no scene is running"};
    eng::Director* director = eng::Director::getInstance();
    Walk walk;
    walk.visible = eng::Rect(director->getVisibleOrigin(), director->getVisibleSize());
    eng::EventDispatcher* dispatcher = director->getEventDispatcher();
    walk.listeners = dispatcher->getDeliverableListeners(eng::EventListener::Type::TouchOneByOne);
    walk.visit(scene, std::nullopt);
    walk.dropHidden();
    const eng::Rect& visible = walk.visible;

    // Texts on the screen, whole.
    std::vector<const Seen*> texts;
    for (const Seen& s : walk.labels) {
        if (!onScreen(s.box, visible)) continue;
        texts.push_back(&s);
        const bool cutOnlyAtTopOrBottom = s.box.getMinX() >= visible.getMinX() - kSlack && s.box.getMaxX() <= visible.getMaxX() + kSlack;
        if (cutOnlyAtTopOrBottom && inScrolledRow(s.node, visible)) continue;
        if (!inside(s.box, visible)) faults.push_back(nameOf(s.node) + " runs off the screen: " + describe(s.box));
    }
    // Marks beside a text, whole.
    std::vector<const Seen*> marks;
    for (const Seen& m : walk.sprites) {
        for (const Seen* t : texts) {
            const bool kin = m.node->getParent() == t->node->getParent() || m.node->getParent() == t->node;
            if (!kin || gap(m.box, t->box) > kBesideText) continue;
            marks.push_back(&m);
            if (!inside(m.box, visible))
                faults.push_back(nameOf(m.node) + " beside " + nameOf(t->node) + " runs off the screen: " + describe(m.box));
            break;
        }
    }
    // Titles inside their frames.
    for (const eng::Ref<eng::Node>& held : walk.buttons) {
        const eng::Node* b = held.get();
        if (!shown(b)) continue;
        const eng::Rect frame = worldBox(b);
        for (const Seen& s : walk.labels) {
            // A title sits on its frame; a mark beside the frame (a percentage) is not a title.
            if (s.node == b || !isAncestor(b, s.node) || s.clipped) continue;
            if (!frame.containsPoint(eng::Vec2(s.box.getMidX(), s.box.getMidY()))) continue;
            if (!inside(s.box, frame)) faults.push_back(nameOf(s.node) + " passes its frame " + describe(frame) + ": " + describe(s.box));
        }
    }
    // Titles on a drawn frame (a nine-slice under a text button) inside it.
    // Frames under a full-screen layer belong to the screen below.
    for (const Seen& f : walk.frames) {
        if (f.clipped || f.order < walk.modal || !onScreen(f.box, visible)) continue;
        for (const Seen* t : texts) {
            if (t->clipped || !f.box.containsPoint(eng::Vec2(t->box.getMidX(), t->box.getMidY()))) continue;
            if (f.box.size.width < 0.5f * t->box.size.width) continue;   // a mark inside the text, not its frame
            if (!inside(t->box, f.box)) faults.push_back(nameOf(t->node) + " passes its frame (" + nameOf(f.node) + ") " + describe(f.box) + ": " + describe(t->box));
        }
    }
    // Nothing under the holiday decoration.
    for (const Seen& seen : walk.decoration) {
        const eng::Rect& d = seen.box;
        for (const Seen* t : texts) {
            if (inScrolledRow(t->node, visible)) continue;   // a list running on under the edge
            // A text's box holds the line's leading above and below its letters.
            const float leading = kLeading * t->box.size.height;
            const eng::Rect letters(t->box.origin.x, t->box.origin.y + leading, t->box.size.width,
                                    t->box.size.height - 2.f * leading);
            if (overlaps(letters, d)) faults.push_back(nameOf(t->node) + " lies under the holiday decoration " + describe(d));
        }
        for (const Seen* m : marks)
            if (overlaps(m->box, d)) faults.push_back(nameOf(m->node) + " lies under the holiday decoration " + describe(d));
        for (const eng::Ref<eng::Node>& b : walk.buttons)
            if (shown(b.get()) && onScreen(worldBox(b), visible) && overlaps(worldBox(b), d))
                faults.push_back(nameOf(b.get()) + " lies under the holiday decoration " + describe(d));
    }

    // Buttons a finger can reach: those drawn above the last full-screen
    // layer that swallows touches. Probing runs touch handlers, so it goes last.
    const auto& listeners = walk.listeners;
    for (size_t k = 0; k < walk.buttons.size(); ++k) {
        if (walk.buttonOrder[k] < walk.modal) continue;
        const eng::Node* b = walk.buttons[k].get();
        if (!shown(b) || b->getDisplayedOpacity() <= 8) continue;
        const eng::Rect frame = worldBox(b);
        if (!overlaps(frame, visible)) continue;
        // The listener that serves the button: its own, or its menu's.
        const eng::Node* owner = dynamic_cast<const eng::MenuItem*>(b) ? b->getParent() : b;
        size_t own = listeners.size();
        for (size_t i = 0; i < listeners.size(); ++i)
            if (listeners[i]->getAssociatedNode() == owner) {
                own = i;
                break;
            }
        if (own == listeners.size()) continue;
        const eng::Rect seen = *intersect(frame, visible);
        int blocked = 0;
        eng::Ref<eng::Node> by;
        for (auto [fx, fy] : {std::pair{0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}) {
            const eng::Vec2 p(seen.origin.x + seen.size.width * fx, seen.origin.y + seen.size.height * fy);
            const Claim c = firstClaim(listeners, p, own);
            if (c.node && !isAncestor(c.node.get(), b)) {
                ++blocked;
                by = c.node;
            }
        }
        if (blocked == 5) faults.push_back(nameOf(b) + " " + describe(frame) + " is covered by " + nameOf(by.get()));
    }
    return faults;
}

bool shoot(const std::string& path) {
    eng::Director* director = eng::Director::getInstance();
    if (!director->getRunningScene()) return false;
    const eng::Size visible = director->getVisibleSize();
    const int w = std::max(1, int(visible.width + 0.5f));
    const int h = std::max(1, int(visible.height + 0.5f));
    auto renderer = eng::SdlOffscreenRenderer::create(w, h);
    if (!renderer) return false;
    eng::Renderer* previous = director->getRenderer();
    director->setRenderer(renderer.get());
    renderer->setViewport(director->getVisibleOrigin(), visible, eng::Size(float(w), float(h)));
    director->drawScene();
    director->setRenderer(previous);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return renderer->saveToFile(path, true);
}

std::string shotFolder() {
    if (const char* dir = std::getenv("BRISKO_TOUR_DIR"); dir && *dir) return dir;
    return BRISKO_TOUR_SHOTS;
}

} // namespace tour
