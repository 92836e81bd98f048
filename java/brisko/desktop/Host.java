package brisko.desktop;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.Set;

/**
 * What the desktop host gives the game's Java classes: its settings, the
 * timed work of the Java side on the host's clock, and a few natives into
 * the host (its log, the Java log's native lines, the app going to the
 * background and back, the clipboard, scripted answers).
 *
 * Timed work runs in tick(), which the host calls on the engine thread once
 * per frame before the frame, so the game never sees a native called from
 * inside one of its own Java calls. configure() starts a fresh session.
 */
public final class Host {
    private Host() {}

    public static String sharesDir = "";
    public static String downloadsDir = "";
    public static String writablePath = "";
    public static double videoSeconds = 3.0;
    public static int versionCode = 1;
    public static String versionName = "1.0.0";
    public static String packageName = "com.tovak.brisko";
    public static boolean networkConnected = true;
    // A promoted game's package is some tens of megabytes; anything far
    // beyond is no package, and a transfer may not run for ever.
    public static long maxDownloadBytes = 256L << 20;
    public static double downloadSeconds = 1800.0;
    private static final Set<String> installed = new HashSet<>();
    private static final Map<String, String> remote = new HashMap<>();

    private static final class Pending {
        final double due;
        final long order;
        final Runnable work;

        Pending(double due, long order, Runnable work) {
            this.due = due;
            this.order = order;
            this.work = work;
        }
    }

    private static double clock;
    private static long nextOrder;
    private static final List<Pending> pending = new ArrayList<>();
    private static final List<Runnable> resets = new ArrayList<>();

    /** A fresh session: settings, no timed work, no remote parameters (times as the bits of a double). */
    public static synchronized void configure(String shares, String downloads, String writable, long videoBits,
                                              String installedPackages, int code, String name, String pkg,
                                              boolean network) {
        sharesDir = shares;
        downloadsDir = downloads;
        writablePath = writable;
        videoSeconds = Double.longBitsToDouble(videoBits);
        versionCode = code;
        versionName = name;
        packageName = pkg;
        networkConnected = network;
        maxDownloadBytes = 256L << 20;
        downloadSeconds = 1800.0;
        installed.clear();
        for (String p : installedPackages.split("\n")) {
            if (!p.isEmpty()) installed.add(p);
        }
        remote.clear();
        pending.clear();
        clock = 0;
        nextOrder = 0;
        for (Runnable r : resets) r.run();
    }

    /** The downloads' size limit and time limit (the bits of a double, seconds). */
    public static synchronized void limitDownloads(long maxBytes, long secondsBits) {
        maxDownloadBytes = maxBytes;
        downloadSeconds = Double.longBitsToDouble(secondsBits);
    }

    /** Run at every configure(): classes drop what an earlier session left. */
    public static synchronized void onReset(Runnable reset) {
        resets.add(reset);
    }

    public static synchronized boolean isInstalled(String pkg) {
        return installed.contains(pkg);
    }

    public static synchronized void setRemoteParameter(String name, String text) {
        remote.put(name, text);
    }

    public static synchronized String remoteParameter(String name) {
        String v = remote.get(name);
        return v == null ? "" : v;
    }

    /** Host time in seconds since configure(). */
    public static synchronized double now() {
        return clock;
    }

    /** Runs work delay seconds of host time from now, at a tick. */
    public static synchronized void later(double delay, Runnable work) {
        pending.add(new Pending(clock + delay, nextOrder++, work));
    }

    /**
     * Runs the work due after dt more seconds (the bits of a double, exactly
     * the host's frame time); work it queues waits for a later tick.
     */
    public static void tick(long dtBits) {
        double dt = Double.longBitsToDouble(dtBits);
        List<Pending> due = new ArrayList<>();
        synchronized (Host.class) {
            clock += dt;
            for (int i = 0; i < pending.size(); ) {
                if (pending.get(i).due <= clock + 1e-9) {
                    due.add(pending.remove(i));
                } else {
                    ++i;
                }
            }
        }
        due.sort((a, b) -> a.due != b.due ? Double.compare(a.due, b.due) : Long.compare(a.order, b.order));
        for (Pending p : due) p.work.run();
    }

    public static synchronized boolean hasPendingWork() {
        return !pending.isEmpty();
    }

    public static void info(String text) {
        log(0, text);
    }

    public static void warn(String text) {
        log(1, text);
    }

    public static String format(String format, Object... args) {
        return String.format(Locale.ROOT, format, args);
    }

    /** A JSON text literal. */
    public static String quote(String text) {
        StringBuilder b = new StringBuilder("\"");
        for (int i = 0; i < text.length(); ++i) {
            char c = text.charAt(i);
            if (c == '"' || c == '\\') {
                b.append('\\').append(c);
            } else if (c < 0x20) {
                b.append(String.format(Locale.ROOT, "\\u%04x", (int) c));
            } else {
                b.append(c);
            }
        }
        return b.append('"').toString();
    }

    /** A JSON array of the values (texts quoted). */
    public static String jsonArgs(Object... values) {
        String[] parts = new String[values.length];
        for (int i = 0; i < values.length; ++i) {
            parts[i] = values[i] instanceof String ? quote((String) values[i]) : String.valueOf(values[i]);
        }
        return "[" + String.join(",", Arrays.asList(parts)) + "]";
    }

    // Into the host.
    /** level 0 information, 1 warning, 2 error. */
    public static native void log(int level, String text);
    /** The Java log's line for a native the Java side calls. */
    public static native void nativeCalled(String name, String argsJson);
    public static native void enterBackground();
    public static native void enterForeground();
    public static native void copyText(String text);
    /** The script's answer for a method, or null. */
    public static native String answer(String classPath, String method);
    /**
     * Asks the player whether to leave; false when nobody can be asked. The
     * answer comes later through ExitBridge.answered.
     */
    public static native boolean askToLeave();
}
