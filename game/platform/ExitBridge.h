#pragma once
// Leaving the game and the more-games offer are the Java side's business;
// these only hand the request over.
class ExitBridge {
public:
    // Shows the Java side's exit dialog (the main menu's back key).
    static void exitGame();
    static void moreGame();
};
