#pragma once
// The process-wide run state that screens, pop-ups and mode scenes share:
// the chosen mode and difficulty, the colour theme, the run's coins, the
// online-match flags, the result-screen counters and the bookkeeping of
// actions that send the player out of the app. Also a few services many
// screens use (sound effects, hero animations, screenshots, dates, the chat
// banner, opening a URL). Built with fixed initial values at every process
// start, never destroyed; what must survive a restart lives in the store.
// Engine thread only.
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "game/core/tagColorSt.h"

namespace eng {
class Action;
class Node;
class RenderTexture;
class Sprite;
class Texture2D;
}

class SingletonState : public eng::Object {
public:
    static SingletonState* getInstance();
    // Tests and scripted runs: the next getInstance builds a fresh state.
    static void resetInstance();

    // Sound.
    void setSoundMark();
    void playEffect(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);

    // Screenshots into the writable directory, encoded and written off the
    // frame. Answers the picture just taken, opaque as in the file
    // (autoreleased; retain it to draw it later without reading the file
    // back), null when none was taken.
    // Shots drawn into the same `target` (of the visible size) share its
    // uploaded pictures, so only the first of them pays for uploading them.
    eng::Texture2D* screenShoot(const std::string& file, eng::Node* node, eng::RenderTexture* target = nullptr);
    // The same in two steps, for a caller that spreads a shot over two
    // frames: drawScreenShot draws `node` (the running scene when null) as
    // it is now into `target` (or a new texture when that is null or of
    // another size; autoreleased) and answers the texture, left open (null
    // when nothing was drawn); finishScreenShot, in a later frame and before anything
    // else draws into it, reads it back and writes `file` as screenShoot does.
    eng::RenderTexture* drawScreenShot(eng::Node* node, eng::RenderTexture* target = nullptr);
    eng::Texture2D* finishScreenShot(const std::string& file, eng::RenderTexture* drawn);
    // Returns once every screenshot taken so far is on disk.
    void waitForScreenShots();
    void saveSpriteToFile(const std::string& file, eng::Sprite* sprite);
    void mixScreenShoot(const std::string& first, const std::string& second, const std::string& out);

    // Dates (local time).
    bool isDailyReward();
    std::time_t convertDateToTime_t(const std::string& text);
    bool isBettwenTime(const std::string& from, const std::string& to);

    // Online match.
    void showMessagebyPlayer(const std::string& text, float yOffset, eng::Node* parent);
    int getRandomClassicModeRowHeroCount();
    int getRandomGameLineIndex();

    // Hero frame animations (frames from the sprite-frame cache).
    eng::Action* addAnimations(const std::string& stem, int count, bool loop, float delay);
    void showWinAnimate(eng::Sprite* sprite, int hero);
    void showLoseAnimate(eng::Sprite* sprite, int hero);

    void openURL(const std::string& url);
    bool isCN();

    // Heroes per row of the mixed line-up.
    void setMixRowcount(int count);
    int getMixRowcount();

    void playPainoSound() {}

    // Ad requests by tag.
    void showAdByTag(int tag, bool flag = false);
    void bufferInterstitialByAdTag(int tag);
    void showInterstitialByAdTag(int tag, bool flag = false);
    void checkAdLevles() {}
    void bufferNextAds(int tag) {}
    void showNextInterstitialByAdTag(int tag) {}

    // The run state, in declaration order.
    bool m_isSoundOn = true;
    bool m_isPlayerOne = false;
    bool m_isPlayerOneWin = false;
    bool m_isRivalRematch = false;
    bool m_isSelfRematch = false;
    bool m_isFollowRewardPending = false;
    int m_rivalHeroIndex = 1;
    int m_rivalWinCount = 0;
    int m_rivalLoseCount = 0;
    std::time_t m_leaveTime = 0;
    int m_backCount = 0;
    int m_gameOverCount = 3;
    int m_curMode = 100001;
    int m_curDifficulty = 2;
    int m_onlineRowHeroCount = 1;
    int m_pendingHeroUnlock = -1;
    int m_gameCoins = 0;
    bool m_isGameBoxInstallPending = false;
    bool m_is2048Reached = false;
    tagColorSt m_curColor;   // both colours black, texts empty, price 0
    std::vector<int> m_mixHeroList;
    std::vector<int> m_preloadAdTags;
    int m_nextShowAdTag = 0;
    int m_nextLoadAdTag = 0;

private:
    SingletonState();
};
