/*
 * Tells overlay screens apart by their run-time class and looks for one among a node's direct
 * children. hasOverlayAmong puts the visible children to isOverlay and stops at the first match.
 */
#include "game/menus/MenuOverlays.h"

#include "engine/scene/Node.h"
#include "game/screens/AchievementBoard.h"
#include "game/screens/GameUpgradeLayer.h"
#include "game/screens/MessageLayer.h"
#include "game/screens/MoyuModelLockUI.h"
#include "game/screens/NoviceGiftUI.h"
#include "game/screens/ShopScene.h"
#include "game/screens/ShowPopLayer.h"
#include "game/screens/TipMsgUI.h"

bool MenuOverlays::isOverlay(const eng::Node* node) {
    // A subclass of a listed class matches too, and a null node matches none of them.
    return dynamic_cast<const MessageLayer*>(node) || dynamic_cast<const ShopScene*>(node) ||
           dynamic_cast<const MoyuModelLockUI*>(node) || dynamic_cast<const GameUpgradeLayer*>(node) ||
           dynamic_cast<const NoviceGiftUI*>(node) || dynamic_cast<const TipMsgUI*>(node) ||
           dynamic_cast<const AchievementBoard*>(node) || dynamic_cast<const ShowPopLayer*>(node);
}

bool MenuOverlays::hasOverlayAmong(const eng::Node* parent) {
    if (!parent) return false;
    // A hidden overlay does not count, nor does one nested deeper than a direct child.
    for (const eng::Ref<eng::Node>& child : parent->getChildren())
        if (child->isVisible() && isOverlay(child.get())) return true;
    return false;
}
