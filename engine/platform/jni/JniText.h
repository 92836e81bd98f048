#pragma once
// Text across the JNI boundary. The game's texts are UTF-8; Java strings are
// UTF-16. Converting through UTF-16 (NewString / GetStringChars) keeps every
// character: JNI's "modified UTF-8" writes a character outside the Basic
// Multilingual Plane (an emoji, the rarer CJK ideographs) as two encoded
// surrogates, which is not UTF-8 and which NewStringUTF does not read back
// from real UTF-8 either.
#include <jni.h>

#include <string>
#include <string_view>

namespace eng::jni {

// Malformed UTF-8 bytes become U+FFFD, each on its own.
std::u16string utf16FromUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

// A new local reference; null only when the JVM is out of memory (the
// exception is cleared and logged).
jstring newJavaString(JNIEnv* env, std::string_view text);
// The empty text for null.
std::string javaStringToUtf8(JNIEnv* env, jstring text);

} // namespace eng::jni
