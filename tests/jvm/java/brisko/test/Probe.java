package brisko.test;

/** Small Java methods the bridge's tests call: echoes, counts and a throw. */
public final class Probe {
    private Probe() {}

    public static String echo(String text) {
        return text;
    }

    /** UTF-16 units. */
    public static int length(String text) {
        return text.length();
    }

    public static int codePoints(String text) {
        return text.codePointCount(0, text.length());
    }

    public static void boom() {
        throw new IllegalStateException("boom");
    }
}
