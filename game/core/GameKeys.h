#pragma once
// The shared vocabulary of the game: keys of the key-value store, names of
// the save file and its members, and the names of notifications. Each is
// written once, here, byte for byte as the game has always stored it.

// ---- Key-value store -------------------------------------------------------
inline constexpr const char* kKeyCoins = "Version_Count_i_c_o_n";               // int, the coin wallet
inline constexpr const char* kKeyShowCoinsInGame = "SHOW_COINS_IN_GAME";        // bool
inline constexpr const char* kKeyColorCurChoosed = "COLOR_CUR_SHOOSED";         // int, theme index
inline constexpr const char* kKeyColorUnlockedList = "COLOR_UNLOCKED_LIST";     // string, "0,3,12"
inline constexpr const char* kKeyHeroUnlockedList = "HERO_UNLOCKED_LIST";       // string, ",5,7"
inline constexpr const char* kKeyUserLikeHero = "KUserLikeHero";                // int, hero - 1
inline constexpr const char* kKeyUserLikeHeroMix = "KUserLikeHeroMix";          // bool
inline constexpr const char* kKeyGetInstallTovakCoins = "IS_GET_INSTALL_TOVAK_COINS"; // bool
inline constexpr const char* kKeyAlreadyFollow = "KEY_IS_ALREADY_FOLLOW";       // bool
inline constexpr const char* kKeyOtherPlayName = "OtherPlayNameStr";            // string
inline constexpr const char* kKeyOurPlayName = "OurPlayNameStr";                // string
inline constexpr const char* kKeyReverseRun = "IS_ReverseRun";                  // bool
inline constexpr const char* kKeyVideoShowBar = "IS_VideoShowBar";              // bool
inline constexpr const char* kKeyVideoAutoRecord = "IS_VideoAutoRecord";        // bool
inline constexpr const char* kKeyRateUsVersion = "RateUs_Version";              // int
inline constexpr const char* kKeyKtNoticeTime = "KT_NOTICATION_TIME";           // double
inline constexpr const char* kKeyKtClickNoticeTime = "KT_CLICK_NOTICATION_TIME"; // double
inline constexpr const char* kKeyFirstInApp = "IS_FIRST_IN_APP_NEED_SETT";      // bool
inline constexpr const char* kKeyInGameCounts = "InGamecCounts";                // int, launches
inline constexpr const char* kKeySoundMark = "SoundMark";                       // bool, true = sound off
inline constexpr const char* kKeyDailyRewardTime = "DAILY_REWARD_TIME";         // string, "126-0-1"
inline constexpr const char* kKeyEscapeRowHeroCount = "KEscapeRowHeroCount";    // int
inline constexpr const char* kKeyClassicRowHeroCount = "KClassicRowHeroCount";  // int
inline constexpr const char* kKeyEnterGameNumber = "enterGameNumber";           // int
inline constexpr const char* kKeyIsGetNoviceGift = "IsGetNoviceGift";           // bool
inline constexpr const char* kKeyMatchWinCount = "MATCH_WIN_COUNT";             // int
inline constexpr const char* kKeyMatchLoseCount = "MATCH_LOSE_COUNT";           // int
inline constexpr const char* kKeyClassicOnlineScore = "Classic_OnlineScore";
inline constexpr const char* kKeySurviveOnlineScore = "Survive_OnlineScore";
inline constexpr const char* kKeySurviveModeHelp = "SURVIVE_MODE_HELP";         // int
// Formats (printf) of per-mode keys.
inline constexpr const char* kKeySharedModeFormat = "IS_SHARED_THIS_MODE_%d";   // bool, mode id
inline constexpr const char* kKeyPianoOptionFormat = "%d_%d";                   // int, (mode id, difficulty)
inline constexpr const char* kKeyBestScoreFormat = "MODE_%d_HARD_%d_SCORE";     // float, modes 100007 on
inline constexpr const char* kKeyHiddenModeFormat = "UNLOCKED_MODE_%d_HIDEEN";  // bool, modes above 100006

// ---- Save file ("dynamic_data") -------------------------------------------
inline constexpr const char* kSaveFileName = "dynamic_data";
inline constexpr const char* kKeyInGameNumsFormat = "IN_GAME_NUMS_MODEL_%d";
inline constexpr const char* kKeyMenuModeUi = "MENUE_MODE_UI_KEY";

// ---- Notifications -----------------------------------------------------------
inline constexpr const char* kNotifyBackFromBackground = "APPLICATION_BACKFROM_BACKGROUND_NOTIFICATION";
inline constexpr const char* kNotifyUpdateTovakAppInfo = "NOTIFICATION_UPDATE_TOVAKAPPINFO";
// A share succeeded, or a video hero was unlocked on return to the app.
inline constexpr const char* kNotifyShareReward = "SHARE_REWARD_CALLBACK_NOTIFICATION";
inline constexpr const char* kNotifyBuy = "BUY_CALLBACK_NOTIFICATION";
inline constexpr const char* kNotifyMenuOtherUiBack = "NOTIFICATION_MENU_OTHERUI_BACK";
inline constexpr const char* kNotifyVideoCompleted = "NOTIFICATION_VIDEO_COMPLETED";
inline constexpr const char* kNotifyPauseBackGame = "PAUSE_BACK_GAME_CALLBACK_NOTIFICATION";
inline constexpr const char* kNotifyIsOpenTovakGameUi = "NOTIFICATION_IS_OPEN_TOVAKGAMEUI"; // BoolObject
inline constexpr const char* kNotifyUpdateKtTips = "UPDATE_KT_TIPS_CALLBACK_NOTIFICATION";
inline constexpr const char* kNotifyCloseRestRemind = "CloseRestRemind__NOTIFICATION";
inline constexpr const char* kNotifyMatchStart = "MATCH_START__NOTIFICATION";
inline constexpr const char* kNotifyMatchReady = "MATCH_READY__NOTIFICATION";
inline constexpr const char* kNotifyGetGameCenterName = "GET_GAMECENTER_NAME_NOTIFICATION";
inline constexpr const char* kNotifyMatchAddBlock = "MATCH_ADD_BLOCK";
inline constexpr const char* kNotifyMatchPlayJump = "MATCH_PLAY_JUMP";
inline constexpr const char* kNotifyMatchPlayJumpToLine = "MATCH_PLAY_JUMP_TO_LINE";
inline constexpr const char* kNotifyMatchGameOver = "MATCH_GAME_OVER";
inline constexpr const char* kNotifyMatchGameMessage = "MATCH_GAME_MESSAGE";
inline constexpr const char* kNotifyToBackground = "TO_BACKGROUND_CALLBACK_NOTIFICATION";
