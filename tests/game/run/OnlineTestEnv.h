#pragma once
// The fixture of the online-match tests: the run fixture (headless engine,
// stand-in pictures) plus the pictures of the match screens, an English
// string table holding the texts they show, two stored player names, a
// counting stand-in for the main menu, and helpers that post the match
// service's messages and find the screens' nodes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Boxed.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/ui/MenuItem.h"
#include "game/core/BaseLayer.h"
#include "game/core/CfgMgr.h"
#include "game/platform/AdsMgr.h"
#include "game/platform/Platform.h"
#include "game/platform/UmengConfigMgr.h"
#include "game/run/LoadingLayer.h"
#include "game/run/MatchEnding.h"
#include "game/run/MatchMessages.h"
#include "game/run/MatchOverLayer.h"
#include "game/run/MatchScenes.h"
#include "game/screens/ScreenHooks.h"
#include "tests/game/run/RunTestEnv.h"

class OnlineTestEnv : public RunTestEnv {
protected:
    void SetUp() override {
        RunTestEnv::SetUp();
        Platform::resetInstance();
        UmengConfigMgr::resetInstance();
        AdsMgr::resetInstance();
        for (int hero = 1; hero <= 10; ++hero)
            for (int f = 0; f < 12; ++f)
                for (const char* pose : {"win", "lose"})
                    addFrame(eng::formatString("role%d_%s_%02d.png", hero, pose, f), 40, 52);
        for (const char* name :
             {"mode_100001.png", "mode_100002.png", "title_en.png", "msgBox.png", "difficult_4.png", "difficult_6.png"})
            addFrame(name, 64, 64);
        writePng("xian.png", 64, 4);
        writeStrings();
        state()->m_curMode = MatchScenes::kClassicMatch;
        state()->m_curDifficulty = 4;
        store()->setStringForKey(kKeyOurPlayName, "Ann");
        store()->setStringForKey(kKeyOtherPlayName, "Bob");
        m_savedScreenHooks = ScreenHooks::get();
        ScreenHooks::get().createMainMenuScene = [this] {
            ++m_mainMenus;
            return eng::Scene::create();
        };
        eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMatchGameMessage, [this](eng::Object* o) {
            if (auto* d = dynamic_cast<eng::DictionaryObject*>(o)) m_messages.push_back(d->stringForKey("MessageType"));
        });
    }
    void TearDown() override {
        eng::NotificationCenter::getInstance()->removeAllObservers(this);
        m_harness->director()->resetForTests();   // the screens go before the singletons they use
        ScreenHooks::get() = m_savedScreenHooks;
        AdsMgr::resetInstance();
        UmengConfigMgr::resetInstance();
        Platform::resetInstance();
        RunTestEnv::TearDown();
    }

    void writePng(const std::string& name, int w, int h) {
        std::vector<uint8_t> white(static_cast<size_t>(w * h * 4), 255);
        eng::Ref<eng::Image> image(eng::Image::create());
        image->initWithRawData(white.data(), w, h);
        std::vector<uint8_t> png = image->encode(eng::Image::Format::PNG, true);
        m_harness->writeAsset(name, std::string(png.begin(), png.end()));
    }

    // The texts the match screens look up, each its own key where the
    // game's table has a translation, the formats as the game has them.
    void writeStrings() {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
        for (const char* key : {"C-NORMAL", "C-DEVIL", "S-NORMAL", "S-NIGHTMARE", "S-HELL", "S-INFERNO", "S-DEVIL",
                                "GAME OVER", "NEW HIGH SCORE", "SHARE", "RETRY", "BACK", "START", "INVITE",
                                "C-ONLINE", "S-ONLINE", "Send Message", "Success", "Play Again", "disconnected",
                                "Not found players", "Please Login Gamecenter", "Finding players"})
            xml += eng::formatString("<key>%s</key><string>%s</string>\n", key, key);
        xml += "<key>player ready</key><string>%s is ready!</string>\n";
        xml += "<key>Waiting OtherPlayer</key><string>Waiting for %s...</string>\n";
        xml += "<key>WIN: LOSE:</key><string>WIN:%d LOSE:%d</string>\n";
        xml += "<key>MODE_100001_OVER_SHARE_TEXT</key><string>Brisko %s: %.3f seconds</string>\n";
        xml += "</dict></plist>\n";
        m_harness->writeAsset("string_en.plist", xml);
        CfgMgr::resetInstance();
    }

    static void post(const char* name, std::initializer_list<std::pair<const char*, std::string>> fields) {
        eng::Ref<eng::DictionaryObject> payload(MatchMessages::makePayload(fields));
        eng::NotificationCenter::getInstance()->postNotification(name, payload.get());
    }
    static void post(const char* name) { eng::NotificationCenter::getInstance()->postNotification(name); }
    static void message(int type) { post(kNotifyMatchGameMessage, {{"MessageType", std::to_string(type)}}); }

    template <class T>
    static std::vector<T*> all(eng::Node* root) {
        std::vector<eng::Ref<eng::Node>> nodes;
        BaseLayer::getChildren(root, nodes);
        std::vector<T*> out;
        for (const eng::Ref<eng::Node>& n : nodes)
            if (T* t = dynamic_cast<T*>(n.get())) out.push_back(t);
        return out;
    }
    static eng::MenuItem* item(eng::Node* root, int tag) {
        for (eng::MenuItem* i : all<eng::MenuItem>(root))
            if (i->getTag() == tag) return i;
        return nullptr;
    }
    // Taps the centre of a node, as a finger would.
    void tapOn(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Size s = node->getContentSize();
        m_harness->tap(node->convertToWorldSpace(eng::Vec2(s.width / 2.f, s.height / 2.f)));
    }
    // Whether some label under `root` shows exactly `text`.
    static bool showsText(eng::Node* root, const std::string& text) {
        for (eng::Label* l : all<eng::Label>(root))
            if (l->getString() == text) return true;
        return false;
    }
    // The chat banners shown so far (each plays this sound), and those on a
    // node (nine-slices at z 10).
    int banners() const { return audio()->countEffect("getMessage.mp3"); }
    static size_t bannersOn(eng::Node* node) {
        size_t n = 0;
        if (node)
            for (const eng::Ref<eng::Node>& child : node->getChildren())
                if (child->getLocalZOrder() == 10 && dynamic_cast<eng::Scale9Sprite*>(child.get())) ++n;
        return n;
    }

    // The lane match `matchId` at `lanes` lanes, started as the lobby starts
    // it; its lane layer.
    template <class Game>
    Game* startLaneMatch(int matchId, int lanes, bool playerOne) {
        state()->m_curDifficulty = lanes;
        state()->m_isPlayerOne = playerOne;
        eng::Scene* scene = MatchScenes::createScene(matchId);
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        m_harness->runScene(scene);
        return findLayer<Game>();
    }
    // Past the 3-2-1-GO countdown.
    void passCountdown() { m_harness->advance(3.3); }
    // Counts the "match start" posts from here on, in m_starts.
    void countStarts() {
        eng::NotificationCenter::getInstance()->addObserver(this, kNotifyMatchStart,
                                                            [this](eng::Object*) { ++m_starts; });
    }
    // The ways a match ends, and a case of the ending tests: which ending
    // comes first, on which side, who wins, and the time the result shows.
    enum Ending { kCrash, kGameOver, kDisconnect, kBackground };
    struct EndingCase {
        Ending first;
        bool playerOne;
        bool localWins;
        double shownTime;   // < 0: the local clock
    };
    // No matches won or lost yet and no online best under `scoreKey`.
    void clearMatchRecord(const char* scoreKey) {
        store()->setIntegerForKey(kKeyMatchWinCount, 0);
        store()->setIntegerForKey(kKeyMatchLoseCount, 0);
        store()->deleteValueForKey(scoreKey);
    }
    // Past the countdown and started, with an empty field half a second on.
    template <class Game>
    void runOnEmptyField(Game* game) {
        passCountdown();
        post(kNotifyMatchStart);
        clearBlocks(game);
        m_harness->advance(0.5);
    }
    // After a match's result: the one match counted for the local side, its
    // time stored under `scoreKey`, and no pause menu over the result on the
    // way back from the background.
    void expectOneMatchCounted(eng::Node* game, bool localWins, const char* scoreKey, double useTime) {
        EXPECT_EQ(store()->getIntegerForKey(kKeyMatchWinCount, 0), localWins ? 1 : 0);
        EXPECT_EQ(store()->getIntegerForKey(kKeyMatchLoseCount, 0), localWins ? 0 : 1);
        EXPECT_FLOAT_EQ(store()->getFloatForKey(scoreKey, 0.f), static_cast<float>(useTime));
        postBackFromBackground();
        EXPECT_TRUE(childrenOf<GamePause>(game).empty());
    }
    template <class Game>
    static void clearBlocks(Game* game) {
        for (auto& row : game->m_blockRows) {
            for (auto& block : row) block->removeFromParent();
            row.clear();
        }
    }
    template <class Game>
    static size_t blockCount(Game* game) {
        size_t n = 0;
        for (const auto& row : game->m_blockRows) n += row.size();
        return n;
    }
    // A tap at x on a lane's band (at its middle when x < 0).
    template <class Game>
    void tapLaneAt(Game* game, int lane, float x) {
        const eng::Rect band = game->lanes().laneBand(lane);
        if (x < 0.f) x = band.getMidX();
        m_harness->touchDown(1, x, band.getMidY());
        m_harness->touchUp(1, x, band.getMidY());
    }

    static MatchOverLayer* resultOn(eng::Node* scene) {
        return scene ? dynamic_cast<MatchOverLayer*>(scene->getChildByTag(MatchEnding::kTagResult)) : nullptr;
    }

    ScreenHooks m_savedScreenHooks;
    int m_mainMenus = 0;
    int m_starts = 0;   // see countStarts()
    std::vector<std::string> m_messages;   // "MessageType" of every "MATCH_GAME_MESSAGE"
};
