package com.tovak.platform;

import brisko.desktop.Host;
import com.tovak.brisko.AppActivity;

/** Leaving the game and the more-games offer: the desktop says yes at once. */
public final class ExitBridge {
    private ExitBridge() {}

    public static void exitGame() {
        Host.later(0, AppActivity::exitNow);
    }

    public static void moreGame() {
        Host.info("desktop: the more-games page is not opened");
    }
}
