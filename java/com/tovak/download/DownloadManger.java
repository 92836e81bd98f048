package com.tovak.download;

import brisko.desktop.Host;
import com.tovak.platform.PackageUtil;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.HttpURLConnection;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;

/**
 * APK downloads: each runs on a Java thread of its own into the downloads
 * folder (through a ".part" file that only a complete download renames) and
 * reports its progress through the native from that thread. A transfer is
 * held to the host's size and time limits; stopping (the game quits) aborts
 * every transfer, removes its partial file and reports nothing more.
 * Installing is always refused: the desktop never installs or runs a download.
 */
public final class DownloadManger {
    private DownloadManger() {}

    public static final int RUNNING = 0;
    public static final int DONE = 1;
    public static final int FAILED = -1;

    private static final class Download {
        final String url;
        final String packageName;
        final Path target;
        Thread worker;
        volatile HttpURLConnection connection;
        volatile boolean finished;
        int lastProgress = -1;

        Download(String url, String packageName, Path target) {
            this.url = url;
            this.packageName = packageName;
            this.target = target;
        }
    }

    private static final List<Download> downloads = new ArrayList<>();
    private static volatile boolean stopping;

    public static void downloadApk(String url, int versionCode) {
        start(url, Host.packageName);
    }

    public static void downloadTovakGameApk(String url, String packageName, boolean notify) {
        start(url, packageName);
    }

    public static void installApk(String name) {
        Host.warn("desktop: refusing to install '" + name + "': the desktop never installs or runs a download");
    }

    /** Blocks until every download has finished. */
    public static void waitForDownloads() {
        List<Download> all;
        synchronized (downloads) {
            all = new ArrayList<>(downloads);
            downloads.clear();
        }
        for (Download d : all) {
            try {
                d.worker.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            }
        }
    }

    /** Aborts every running download (nothing more is reported) and waits for them. */
    public static void stopDownloads() {
        stopping = true;
        synchronized (downloads) {
            // A transfer blocked in a read wakes up when its connection goes.
            for (Download d : downloads) {
                HttpURLConnection c = d.connection;
                if (c != null) c.disconnect();
            }
        }
        waitForDownloads();
        stopping = false;
    }

    /** http or https in any case, a host after it, no spaces or control characters. */
    public static boolean isWebAddress(String address) {
        if (address == null) return false;
        String lower = address.toLowerCase(java.util.Locale.ROOT);
        int hostStart;
        if (lower.startsWith("https://") && address.length() > 8) hostStart = 8;
        else if (lower.startsWith("http://") && address.length() > 7) hostStart = 7;
        else return false;
        char first = address.charAt(hostStart);
        if (first == '/' || first == '?' || first == '#' || first == '@') return false;
        for (int i = 0; i < address.length(); ++i) {
            char c = address.charAt(i);
            if (c <= 0x20 || c == 0x7f) return false;
        }
        return true;
    }

    private static void start(String url, String packageName) {
        if (!PackageUtil.isSafeFileName(packageName)) {
            Host.warn("desktop: download refused: package name '" + packageName + "' cannot name a file");
            return;
        }
        if (!isWebAddress(url)) {
            Host.warn("desktop: download refused: '" + url + "' is not an http or https address");
            return;
        }
        synchronized (downloads) {
            for (Download d : downloads) {
                if (d.packageName.equals(packageName) && !d.finished) {
                    Host.info("desktop: '" + packageName + "' is already downloading");
                    return;
                }
            }
            Download d = new Download(url, packageName, Paths.get(Host.downloadsDir).resolve(packageName + ".apk"));
            Host.info("desktop: downloading '" + packageName + "' from " + url);
            d.worker = new Thread(() -> run(d), "download " + packageName);
            d.worker.setDaemon(true);
            downloads.add(d);
            d.worker.start();
        }
    }

    private static void report(Download d, int progress, int state) {
        Host.nativeCalled("nativeUpdateProgress", Host.jsonArgs(progress, state, d.packageName));
        nativeUpdateProgress(progress, state, d.packageName);
    }

    private static void run(Download d) {
        Path part = Paths.get(d.target + ".part");
        String failure = null;
        final long limit = Math.max(0, Host.maxDownloadBytes);
        final long deadline = System.nanoTime() + (long) (Math.max(0.001, Host.downloadSeconds) * 1e9);
        HttpURLConnection connection = null;
        try {
            Files.createDirectories(d.target.getParent());
            connection = (HttpURLConnection) new URL(d.url).openConnection();
            d.connection = connection;
            if (stopping) throw new IOException("stopped");
            connection.setConnectTimeout(timeoutMillis(deadline, 15000));
            connection.setReadTimeout(timeoutMillis(deadline, 60000));
            // Redirects stay on the same scheme: a web address only reaches the web.
            connection.setInstanceFollowRedirects(true);
            int status = connection.getResponseCode();
            long total = connection.getContentLengthLong();
            if (status < 200 || status >= 300) {
                failure = "HTTP status " + status;
            } else if (total > limit) {
                // A declared size over the limit fails before any byte is written.
                failure = "larger than the limit of " + limit + " bytes";
            } else {
                long done = 0;
                byte[] buffer = new byte[16384];
                try (InputStream in = connection.getInputStream(); OutputStream out = Files.newOutputStream(part)) {
                    int n;
                    while ((n = in.read(buffer)) >= 0) {
                        if (stopping) {
                            failure = "stopped";
                            break;
                        }
                        if (done + n > limit) {
                            failure = "larger than the limit of " + limit + " bytes";
                            break;
                        }
                        if (System.nanoTime() > deadline) {
                            failure = "timed out";
                            break;
                        }
                        out.write(buffer, 0, n);
                        done += n;
                        if (total > 0) {
                            int pct = (int) Math.min(99, done * 100 / total);
                            if (pct != d.lastProgress) {
                                d.lastProgress = pct;
                                report(d, pct, RUNNING);
                            }
                        }
                    }
                }
                if (failure == null) {
                    Files.move(part, d.target, StandardCopyOption.REPLACE_EXISTING);
                    Host.info("desktop: downloaded '" + d.packageName + "' to '" + d.target + "'");
                    report(d, 100, DONE);
                    d.finished = true;
                    return;
                }
            }
        } catch (IOException | RuntimeException e) {
            failure = e.toString();
        } finally {
            d.connection = null;
            if (connection != null) connection.disconnect();
        }
        try {
            Files.deleteIfExists(part);
        } catch (IOException e) {
            Host.warn("desktop: cannot remove '" + part + "': " + e.getMessage());
        }
        if (stopping) {
            // The game is going away: nothing more is reported to it.
            Host.info("desktop: download of '" + d.packageName + "' stopped");
            d.finished = true;
            return;
        }
        Host.warn("desktop: download of '" + d.packageName + "' failed: " + failure);
        report(d, Math.max(0, d.lastProgress), FAILED);
        d.finished = true;
    }

    /** What is left of the transfer's time, at most cap, at least 1 ms. */
    private static int timeoutMillis(long deadline, int cap) {
        long left = (deadline - System.nanoTime()) / 1000000;
        return (int) Math.max(1, Math.min(cap, left));
    }

    public static native void nativeUpdateProgress(int progress, int state, String packageName);
}
