/*
 * Types into edit boxes the way a keyboard or input method would and checks the text, what is
 * displayed and what the delegate hears. A tap starts editing; inserted, deleted or composed text
 * then goes to the box, and closing the keyboard, the return key or leaving the scene ends it.
 * Which box is being edited is static state shared by all boxes, as is the keyboard hook, so a
 * test that sets the hook has to clear it again.
 */
#include <string>
#include <vector>

#include "engine/scene/Scale9Sprite.h"
#include "engine/ui/EditBox.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

struct Journal : EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("changed " + text); }
    void editBoxReturn(EditBox* box) override {
        // The text is noted before it is cleared, so the journal holds what was sent. Clearing it
        // adds no "changed" entry: `setText` does not report to the delegate.
        calls.push_back("return " + box->getText());
        box->setText("");   // as the chat box does
    }
};

struct EditBoxTest : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        addFrame("white_node.png", 20, 20);
        box = EditBox::create({400, 80}, Scale9Sprite::createWithSpriteFrameName("white_node.png"));
        ASSERT_NE(box, nullptr);
        box->setPosition(340, 200);
        box->setFont("Helvetica-Light", 30);
        box->setPlaceHolder("Send Message");
        // Small enough for each typing test to reach the limit with a short word.
        box->setMaxLength(5);
        box->setReturnType(EditBox::KeyboardReturnType::SEND);
        box->setInputMode(EditBox::InputMode::SINGLE_LINE);
        box->setDelegate(&journal);
        scene->addChild(box);
    }

    EditBox* box = nullptr;
    Journal journal;
};

TEST_F(EditBoxTest, CapsAtItsMaximumLengthAndTellsItsDelegate) {
    EXPECT_EQ(box->getDisplayedText(), "Send Message");
    h.tap(340, 200);
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(EditBox::getEditingBox(), box);

    // Text over the limit is cut, not refused: the first five characters go in and one change is
    // reported.
    box->insertText("hello world");
    EXPECT_EQ(box->getText(), "hello");
    box->insertText("!");   // full: nothing changes, nothing is told
    box->deleteBackward();
    // One place is free after "hell", so only the first character fits. In UTF-8 it takes three
    // bytes, which makes seven bytes but five characters, and the next deletion removes all three
    // at once.
    box->insertText("你好");
    EXPECT_EQ(box->getText(), "hell你") << "characters, not bytes";
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "hell");
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"began", "changed hello", "changed hell", "changed hell你",
                                                       "changed hell"}));

    journal.calls.clear();
    // The "o" before the break still goes in, then editing ends, then return is reported. What
    // follows the break is dropped.
    box->insertText("o\nignored");   // a single line: the break is the return key
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"changed hello", "ended", "return hello"}));
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(box->getText(), "");

    // Text set by code is capped too: five characters, the space included.
    box->setText("much too long");
    EXPECT_EQ(box->getText(), "much ");
}

TEST_F(EditBoxTest, OneBoxEditsAtATimeAndADisabledBoxTakesNothing) {
    std::vector<bool> keyboard;
    // The hook captures the local `keyboard` by reference, so it must be cleared before the test
    // returns.
    EditBox::setKeyboardHook([&](EditBox*, bool open) { keyboard.push_back(open); });
    EditBox* other = EditBox::create({200, 60}, Scale9Sprite::createWithSpriteFrameName("white_node.png"));
    other->setPosition(340, 600);
    scene->addChild(other);

    h.tap(340, 200);
    h.tap(340, 600);
    EXPECT_EQ(EditBox::getEditingBox(), other);
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"began", "ended"}));
    // The first box closes its keyboard before the second opens one, hence false between the two
    // trues.
    EXPECT_EQ(keyboard, (std::vector<bool>{true, false, true}));

    box->setEnabled(false);
    h.tap(340, 200);
    box->insertText("abc");
    EXPECT_EQ(EditBox::getEditingBox(), other);
    EXPECT_EQ(box->getText(), "");
    other->removeFromParent();
    EXPECT_EQ(EditBox::getEditingBox(), nullptr) << "leaving the scene ends editing";
    EditBox::setKeyboardHook({});
}

TEST_F(EditBoxTest, WhatAnInputMethodComposesShowsAfterTheTextUntilTypedIn) {
    h.tap(340, 200);
    box->insertText("ok");
    journal.calls.clear();
    box->setComposition("ni");
    EXPECT_EQ(box->getDisplayedText(), "okni");
    EXPECT_EQ(box->getText(), "ok") << "composing is not typing";
    box->setComposition("你");
    EXPECT_EQ(box->getDisplayedText(), "ok你");
    // Typing the composed character replaces the composition, so it is not shown twice, and only
    // this step reports a change.
    box->insertText("你");
    EXPECT_EQ(box->getDisplayedText(), "ok你") << "typed in, it shows once";
    EXPECT_EQ(journal.calls, (std::vector<std::string>{"changed ok你"}));

    // Composing into an empty box hides the placeholder; ending the edit
    // gives the composition up.
    box->setText("");
    box->setComposition("h");
    EXPECT_EQ(box->getDisplayedText(), "h");
    box->closeKeyboard();
    EXPECT_EQ(box->getDisplayedText(), "Send Message");
    box->setComposition("late");
    EXPECT_EQ(box->getDisplayedText(), "Send Message") << "a box not being edited composes nothing";

    h.tap(340, 200);
    box->setInputFlag(EditBox::InputFlag::PASSWORD);
    box->insertText("ab");
    box->setComposition("密");
    // The composition is masked as well: two typed characters and one composed give three stars.
    EXPECT_EQ(box->getDisplayedText(), "***");
    box->closeKeyboard();
}

} // namespace
} // namespace eng::test
