package com.tovak.platform;

import brisko.desktop.Host;
import com.tovak.brisko.AppActivity;

/**
 * Leaving the game and the more-games offer. The exit dialog takes the
 * script's answer when there is one; otherwise the host asks the player
 * where it can, and the answer is yes where nobody can be asked.
 */
public final class ExitBridge {
    private ExitBridge() {}

    public static void exitGame() {
        Host.later(0, ExitBridge::askToLeave);
    }

    public static void moreGame() {
        Host.info("desktop: the more-games page is not opened");
    }

    /** The player's answer to the host's exit dialog. */
    public static void answered(boolean yes) {
        Host.info("desktop: the player answered " + (yes ? "yes" : "no") + " to leaving");
        // The native call waits for the next tick, never inside the host's input.
        if (yes) Host.later(0, AppActivity::exitNow);
    }

    private static void askToLeave() {
        String scripted = Host.answer("com/tovak/platform/ExitBridge", "exitGame");
        if (scripted != null) {
            if (scripted.equals("no") || scripted.equals("false")) {
                Host.info("desktop: the exit dialog is answered no");
                return;
            }
            if (!scripted.equals("yes") && !scripted.equals("true")) {
                Host.warn("desktop: the exit dialog takes yes or no, not '" + scripted + "'; answering yes");
            }
            AppActivity.exitNow();
            return;
        }
        if (!Host.askToLeave()) AppActivity.exitNow();
    }
}
