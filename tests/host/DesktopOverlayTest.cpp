/*
 * Feeds touches and keys straight into the overlay and checks three things: the returned flag, the
 * callbacks, and the scene nodes looked up by name. A returned true means the overlay kept the
 * input, and false leaves it to the game. The first test asks the exit question three times in a
 * row on one overlay, so each step builds on the answers gathered before it. The second moves a
 * video's remaining time down, closes it and hides it. A harness is created before the overlay in
 * both tests and so outlives it.
 */
#include "host/DesktopOverlay.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "tests/harness/Harness.h"

using host::DesktopOverlay;
using host::TouchPhase;

namespace {

// The bounding box is in the parent's coordinates, so its middle is converted through the parent
// and not through the node. The node must therefore have a parent.
eng::Vec2 middleOf(const eng::Node* n) {
    const eng::Rect box = n->getBoundingBox();
    const eng::Vec2 world = n->getParent()->convertToWorldSpace(eng::Vec2(box.getMidX(), box.getMidY()));
    return world;
}

// Expects both phases to be kept, so it fits only while a question or a video is showing.
void tap(DesktopOverlay& overlay, const eng::Vec2& p) {
    EXPECT_TRUE(overlay.touch(TouchPhase::Began, 0, p));
    EXPECT_TRUE(overlay.touch(TouchPhase::Ended, 0, p));
}

} // namespace

TEST(DesktopOverlayTest, TheExitQuestionTakesEveryInputAndAnswersOnce) {
    eng::test::Harness harness;
    DesktopOverlay overlay;
    harness.director()->setOverlay(overlay.node());
    EXPECT_FALSE(overlay.touch(TouchPhase::Began, 0, {340, 568})) << "nothing shows: the game gets the touch";
    EXPECT_FALSE(overlay.key(eng::KeyCode::BACK, false));

    std::vector<bool> answers;
    auto ask = [&](bool chinese) { overlay.askToLeave(chinese, [&](bool yes) { answers.push_back(yes); }); };
    ask(false);
    const eng::Node* question = overlay.node()->getChildByName(DesktopOverlay::kQuestionName);
    ASSERT_NE(question, nullptr);
    const eng::Node* yes = question->getChildByName(DesktopOverlay::kYesName);
    const eng::Node* no = question->getChildByName(DesktopOverlay::kNoName);
    ASSERT_TRUE(yes && no);

    tap(overlay, {20, 20});                                   // beside the buttons: still asking
    EXPECT_TRUE(overlay.key(eng::KeyCode::MENU, false));      // swallowed, no answer
    // Pressed on YES, lifted on NO: neither.
    overlay.touch(TouchPhase::Began, 0, middleOf(yes));
    overlay.touch(TouchPhase::Ended, 0, middleOf(no));
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(overlay.isAsking());

    tap(overlay, middleOf(no));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(overlay.isAsking());
    EXPECT_EQ(overlay.node()->getChildByName(DesktopOverlay::kQuestionName), nullptr);

    ask(true);
    EXPECT_TRUE(overlay.key(eng::KeyCode::BACK, true));
    EXPECT_TRUE(overlay.key(eng::KeyCode::BACK, false));      // the back key says no
    ask(false);
    tap(overlay, middleOf(overlay.node()->getChildByName(DesktopOverlay::kQuestionName)->getChildByName(
                     DesktopOverlay::kYesName)));
    // In order: the tap on NO, the single answer that the two back key events give together, and
    // the tap on YES.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(overlay.isShowing());
}

TEST(DesktopOverlayTest, TheVideoCountsDownAndClosesEarly) {
    eng::test::Harness harness;
    DesktopOverlay overlay;
    int closed = 0;
    auto show = [&](double left) { overlay.showVideo(left, false, [&] { ++closed; }); };
    auto countdown = [&] {
        auto* l = dynamic_cast<eng::Label*>(overlay.node()
                                                ->getChildByName(DesktopOverlay::kVideoName)
                                                ->getChildByName(DesktopOverlay::kCountdownName));
        // A node that is no label gives a text that matches no number, so the comparison fails
        // with a readable message.
        return l ? l->getString() : std::string("no countdown");
    };
    show(3.0);
    EXPECT_EQ(countdown(), "3");
    // Seconds are rounded up: 2.4 reads 3, 2.0 reads 2 and 0.01 still reads 1, so a running video
    // does not show 0.
    show(2.4);
    EXPECT_EQ(countdown(), "3");
    show(2.0);
    EXPECT_EQ(countdown(), "2");
    show(0.01);
    EXPECT_EQ(countdown(), "1");

    tap(overlay, {340, 568});   // the picture itself does nothing
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(overlay.key(eng::KeyCode::BACK, false));
    EXPECT_EQ(closed, 0);
    const eng::Node* close =
        overlay.node()->getChildByName(DesktopOverlay::kVideoName)->getChildByName(DesktopOverlay::kCloseName);
    ASSERT_NE(close, nullptr);
    tap(overlay, {680 - 62, 1136 - 62});   // the round button in the top right corner
    EXPECT_EQ(closed, 1);

    overlay.hideVideo();
    EXPECT_FALSE(overlay.isShowing());
    EXPECT_EQ(overlay.node()->getChildByName(DesktopOverlay::kVideoName), nullptr);
    // This is the point of the close button, 680 - 62 and 1136 - 62. With the video hidden, the
    // touch goes to the game.
    EXPECT_FALSE(overlay.touch(TouchPhase::Began, 0, {618, 1074}));
}
