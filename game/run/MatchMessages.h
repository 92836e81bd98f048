#pragma once
// Reads and writes the messages of the outside match service. They travel as
// named notifications carrying a dictionary of texts: integers in decimal,
// floats and doubles in decimal, booleans false only for "", "0" or "false".
// The service is outside the game, so every reader checks what it gets: a
// payload that is no dictionary, or a field that is missing or no number,
// gives nothing and one log line, and the receiver ignores the message.
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

namespace eng {
class DictionaryObject;
class Object;
}

class MatchMessages {
public:
    // "MessageType" of "MATCH_GAME_MESSAGE".
    enum Type : int {
        kNoPlayers = 0,          // lobby: nobody to play with
        kNotLoggedIn = 1,        // lobby: the service wants a log-in
        kChatConfirmed = 2,      // match result: the local chat line went out
        kRivalReady = 3,         // lobby: an opponent was found
        kChatLine = 4,           // match result: the opponent's chat line ("PlayerMessage")
        kRematch = 5,            // match result: a rematch request, posted locally or by the service
        kCancelShown = 6,        // match result: the band's cancel button comes back
        kChatBoxBack = 7,        // match result: the chat box goes back to its place
        kRivalReadyAgain = 8,    // match result: the opponent is ready for the rematch
        kRivalCounters = 9,      // match result: the opponent's counters changed
        kDisconnected = 10,      // scenes and match result: the opponent left
    };

    struct AddBlock {
        float x = 0.f, y = 0.f;   // the block's centre
        float w = 0.f, h = 0.f;   // its size, both above zero
        int lineIndex = 0;
    };
    struct JumpToLine {
        int heroIndex = 0;        // the target lane
        bool isGoToDownLine = false;
    };
    struct GameOver {
        bool player1Won = false;
        double useTime = 0.0;
    };

    static std::optional<AddBlock> readAddBlock(eng::Object* payload);
    // "heroIndex" of "MATCH_PLAY_JUMP": a lane.
    static std::optional<int> readJump(eng::Object* payload);
    static std::optional<JumpToLine> readJumpToLine(eng::Object* payload);
    static std::optional<GameOver> readGameOver(eng::Object* payload);
    static std::optional<int> readMessageType(eng::Object* payload);
    // The opponent's chat line; empty when absent. It is shown as plain text.
    static std::string readPlayerMessage(eng::Object* payload);

    // The value forms, strict: the whole text must be the number.
    static std::optional<int> parseInt(const std::string& text);
    static std::optional<double> parseDouble(const std::string& text);
    static bool parseBool(const std::string& text);

    // The heroes of a match, 0-based: the stored choice and the opponent's
    // as the service wrote it; either outside the ten heroes is hero 0.
    static int localHero();
    static int rivalHero();

    // The one message the game itself posts: {"MessageType": "5"}.
    static void postRematchRequest();
    // A payload of texts, as the service builds one.
    static eng::DictionaryObject* makePayload(std::initializer_list<std::pair<const char*, std::string>> fields);
};
