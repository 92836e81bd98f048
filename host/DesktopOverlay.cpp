/*
 * Draws the exit question and the video screen as children of one root node and turns presses on
 * them into callbacks. askToLeave() and showVideo() build their nodes from the Director's visible
 * area and store the buttons' hit areas in design points; touch() tests fingers against those
 * areas, not against the nodes. The question's callback is used up by its answer, while the
 * video's is renewed by each showVideo() call and kept until hideVideo(). The node pointers do not
 * own anything, so they are cleared together with the removal of their node from the root.
 */
#include "host/DesktopOverlay.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"

namespace host {
namespace {

const char* const kFont = "Helvetica";
const char* const kHintName = "desktop.video_hint";

eng::Label* label(eng::Node* parent, const std::string& text, float size, const eng::Color4B& color,
                  const eng::Vec2& at) {
    eng::Label* l = eng::Label::createWithSystemFont(text, kFont, size);
    // A label can fail to be created; callers that keep or rename the result test it for null
    // first.
    if (!l) return nullptr;
    l->setTextColor(color);
    l->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    l->setPosition(at);
    parent->addChild(l);
    return l;
}

// A flat button: a block with its text centred; answers its area.
eng::Rect button(eng::Node* parent, const std::string& name, const std::string& text, const eng::Rect& area,
                 const eng::Color4B& fill, const eng::Color4B& ink) {
    eng::LayerColor* block = eng::LayerColor::create(fill, area.size.width, area.size.height);
    block->setName(name);
    block->setPosition(area.origin);
    parent->addChild(block);
    // The text is a child of the block, so it is centred on half the block's size and not on
    // area.origin.
    label(block, text, 44, ink, eng::Vec2(area.size.width / 2, area.size.height / 2));
    return area;
}

// A negative count means the time left is unknown, so the sentence names no number; 3 gives
// "Reward in 3 s".
std::string countdownText(int seconds, bool chinese) {
    if (seconds < 0) return chinese ? "视频结束后获得奖励" : "Reward when the video ends";
    return chinese ? std::to_string(seconds) + " 秒后获得奖励" : "Reward in " + std::to_string(seconds) + " s";
}

} // namespace

DesktopOverlay::DesktopOverlay() : m_root(eng::Node::create()) {}

// Detaches the root only if it is still the Director's overlay, so an overlay installed in the
// meantime stays in place.
DesktopOverlay::~DesktopOverlay() {
    eng::Director* director = eng::Director::getInstance();
    if (director->getOverlay() == m_root.get()) director->setOverlay(nullptr);
}

// While a question shows, a second one is dropped with its callback unrun, and the first keeps its
// own. The guard comes before m_answer is assigned for that reason.
void DesktopOverlay::askToLeave(bool chinese, std::function<void(bool yes)> answer) {
    if (m_question) {
        eng::logWarning("desktop: the exit question already shows");
        return;
    }
    m_answer = std::move(answer);
    eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 o = director->getVisibleOrigin();
    const eng::Size s = director->getVisibleSize();

    // A dimmed game under a card in the middle of the screen.
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B(0, 0, 0, 150), s.width, s.height);
    dim->setName(kQuestionName);
    dim->setPosition(o);
    const eng::Size card(s.width * 0.84f, s.height * 0.26f);
    const eng::Vec2 cardAt((s.width - card.width) / 2, (s.height - card.height) / 2);
    eng::LayerColor* panel = eng::LayerColor::create(eng::Color4B(250, 250, 250, 255), card.width, card.height);
    panel->setPosition(cardAt);
    dim->addChild(panel);
    label(panel, chinese ? "退出游戏？" : "Leave Brisko?", 54, eng::Color4B(40, 40, 40, 255),
          eng::Vec2(card.width / 2, card.height * 0.7f));

    const eng::Size b(card.width * 0.4f, card.height * 0.3f);
    // The space left by the two buttons is split into three equal gaps. With a visible width of
    // 1000 the card is 840, a button 336 and the gap 56, so YES starts at 136 and NO at 528,
    // ending 56 short of the card's right edge.
    const float gap = (card.width - 2 * b.width) / 3;
    const float y = card.height * 0.14f;
    const eng::Color4B dark(60, 60, 60, 255), white(255, 255, 255, 255);
    const eng::Rect yes(cardAt.x + gap, cardAt.y + y, b.width, b.height);
    const eng::Rect no(cardAt.x + 2 * gap + b.width, cardAt.y + y, b.width, b.height);
    button(dim, kYesName, chinese ? "是" : "YES", yes, dark, white);
    button(dim, kNoName, chinese ? "否" : "NO", no, dark, white);
    // The buttons are placed relative to the dimmed layer, which sits at the visible origin;
    // touches are not, so the origin is added for the hit areas.
    m_yes = eng::Rect(o + yes.origin, yes.size);
    m_no = eng::Rect(o + no.origin, no.size);
    // Order 2 puts the question above the video's 1, matching buttonAt(), which looks at the
    // question first.
    m_root->addChild(dim, 2);
    m_question = dim;
    // Forgets a finger that is already down, so a press begun before the question appeared cannot
    // answer it when it lifts.
    m_pressId = -1;
    m_pressed = Button::None;
}

// All state is cleared before the callback runs, so the callback may itself ask a new question
// without meeting the old one.
void DesktopOverlay::answer(bool yes) {
    if (!m_question) return;
    m_root->removeChild(m_question, true);
    m_question = nullptr;
    m_pressed = Button::None;
    auto done = std::move(m_answer);
    m_answer = nullptr;
    if (done) done(yes);
}

// The first call builds the screen; later ones only update the count, so the title keeps its first
// language. Time is rounded up to whole seconds: 2.3 shows 3. The small subtraction keeps rounding
// noise such as 3.0000001 from showing 4.
void DesktopOverlay::showVideo(double secondsLeft, bool chinese, std::function<void()> close) {
    m_closeVideo = std::move(close);
    // A Java side that cannot tell the time left shows no count.
    const int seconds = secondsLeft < 0.0 ? -1 : std::max(0, int(std::ceil(secondsLeft - 1e-6)));
    if (!m_video) {
        eng::Director* director = eng::Director::getInstance();
        const eng::Vec2 o = director->getVisibleOrigin();
        const eng::Size s = director->getVisibleSize();
        eng::LayerColor* screen = eng::LayerColor::create(eng::Color4B(18, 18, 26, 255), s.width, s.height);
        screen->setName(kVideoName);
        screen->setPosition(o);
        label(screen, chinese ? "奖励视频" : "REWARDED VIDEO", 56, eng::Color4B(255, 255, 255, 255),
              eng::Vec2(s.width / 2, s.height * 0.64f));
        m_countdown = label(screen, seconds < 0 ? "" : std::to_string(seconds), 200, eng::Color4B(255, 214, 64, 255),
                            eng::Vec2(s.width / 2, s.height * 0.5f));
        if (m_countdown) m_countdown->setName(kCountdownName);
        if (eng::Label* hint = label(screen, countdownText(seconds, chinese), 40, eng::Color4B(190, 190, 200, 255),
                                     eng::Vec2(s.width / 2, s.height * 0.38f)))
            hint->setName(kHintName);

        // The close button in the top right corner: a round button with a cross.
        const float r = 38.f;
        // The circle's edge stays 24 points from the top and right edges; y grows upwards. A 720
        // by 1280 area puts the centre at (658, 1218).
        const eng::Vec2 c(s.width - 24.f - r, s.height - 24.f - r);
        eng::DrawNode* close = eng::DrawNode::create();
        close->setName(kCloseName);
        close->drawSolidCircle(c, r, 0.f, 40, eng::Color4F(0.3f, 0.3f, 0.34f, 1.f));
        // The cross reaches about 16 points along each axis, so its ends lie some 23 from the
        // centre, well inside the radius of 38.
        const float d = r * 0.42f;
        const eng::Color4F ink(1.f, 1.f, 1.f, 1.f);
        close->drawSegment(c + eng::Vec2(-d, -d), c + eng::Vec2(d, d), 3.f, ink);
        close->drawSegment(c + eng::Vec2(-d, d), c + eng::Vec2(d, -d), 3.f, ink);
        screen->addChild(close);
        // A generous target, as a thumb needs.
        m_close = eng::Rect(o.x + c.x - r - 16, o.y + c.y - r - 16, 2 * r + 32, 2 * r + 32);
        m_root->addChild(screen, 1);
        m_video = screen;
        m_shownSeconds = seconds;
        return;
    }
    // Rewrites the labels only when the whole second changes, so calling this every frame costs
    // little. The hint is looked up by name because no pointer to it is kept.
    if (seconds != m_shownSeconds && m_countdown) {
        m_shownSeconds = seconds;
        m_countdown->setString(seconds < 0 ? "" : std::to_string(seconds));
        if (auto* hint = dynamic_cast<eng::Label*>(m_video->getChildByName(kHintName)))
            hint->setString(countdownText(seconds, chinese));
    }
}

void DesktopOverlay::hideVideo() {
    if (!m_video) return;
    m_root->removeChild(m_video, true);
    m_video = nullptr;
    m_countdown = nullptr;
    m_shownSeconds = -1;
    m_closeVideo = nullptr;
    // A press on the close button dies with the video, but one on the question's buttons stays
    // valid.
    if (m_pressed == Button::Close) m_pressed = Button::None;
}

DesktopOverlay::Button DesktopOverlay::buttonAt(const eng::Vec2& p) const {
    // The question sits over the video when both show.
    if (m_question) {
        if (m_yes.containsPoint(p)) return Button::Yes;
        if (m_no.containsPoint(p)) return Button::No;
        return Button::None;
    }
    if (m_video && m_close.containsPoint(p)) return Button::Close;
    return Button::None;
}

bool DesktopOverlay::touch(TouchPhase phase, int id, const eng::Vec2& p) {
    if (!isShowing()) return false;
    // A button acts when the finger that pressed it lifts on it.
    switch (phase) {
    case TouchPhase::Began:
        // The latest finger down takes over the press; the lift of an earlier one is then ignored.
        m_pressId = id;
        m_pressed = buttonAt(p);
        break;
    case TouchPhase::Moved: break;
    case TouchPhase::Ended: {
        if (id != m_pressId) break;
        const Button pressed = m_pressed;
        // The press is cleared before any callback runs, because a callback may change what the
        // overlay shows.
        m_pressId = -1;
        m_pressed = Button::None;
        // Pressing YES and lifting on NO does nothing, but sliding off YES and back before lifting
        // still counts.
        if (pressed == Button::None || buttonAt(p) != pressed) break;
        if (pressed == Button::Yes || pressed == Button::No) {
            answer(pressed == Button::Yes);
        } else if (pressed == Button::Close) {
            // Calls a copy, because the callback may lead to hideVideo(), which clears
            // m_closeVideo while it would still be running.
            auto close = m_closeVideo;
            if (close) close();
        }
        break;
    }
    }
    // Touches that hit no button are taken too, so none reach the game through the dimmed area.
    return true;
}

bool DesktopOverlay::key(eng::KeyCode code, bool down) {
    if (!isShowing()) return false;
    // The question is answered on release. Answering on the press would remove it first, and the
    // release could then pass on to the game. Over the video alone the back key is swallowed
    // without effect.
    if (!down && code == eng::KeyCode::BACK && m_question) answer(false);
    return true;
}

} // namespace host
