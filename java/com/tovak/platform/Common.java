package com.tovak.platform;

/** Declares the native that tells whether native ads are wanted. */
public final class Common {
    private Common() {}

    public static native boolean isNativeAdEnable();
}
