/*
 * Carries calls by class path, name and signature into the JVM and brings answers back as plain
 * C++ values. Both public calls run through call(), which checks the texts, resolves class and
 * method through caches, converts the arguments by the parsed signature, invokes, and turns a
 * thrown exception into a logged "not found" result. Local references live in one frame per call;
 * whatever outlasts the call is a global reference in maps guarded by m_mutex. Java objects cross
 * the bridge as integer handles, with 0 for null.
 */
#include "engine/platform/jni/JniJavaSide.h"

#include "engine/base/Log.h"
#include "engine/platform/jni/JavaVm.h"
#include "engine/platform/jni/JniText.h"

namespace eng::jni {

namespace {

// Reads one field type at text[i]; false when there is none.
bool readType(const std::string& text, size_t& i, std::string& type) {
    // Array brackets are part of the type, so "[[I" comes back whole as one type. On success i
    // stands just past the type, ready for the next one; on failure the caller gives up on the
    // whole signature.
    const size_t start = i;
    while (i < text.size() && text[i] == '[') ++i;
    // A JVM array has at most 255 dimensions, and brackets with nothing after them name no type.
    if (i - start > 255 || i >= text.size()) return false;
    const char c = text[i];
    if (c == 'L') {
        const size_t end = text.find(';', i);
        if (end == std::string::npos || end == i + 1) return false;
        for (size_t k = i + 1; k < end; ++k) {
            const char n = text[k];
            // A slash must stand between two non-empty name parts: "La/B;" passes, while "L/a;",
            // "La/;" and "La//B;" do not. Because k is past i + 1 for a slash, text[k - 1] is
            // already part of the name.
            const bool ok = (n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z') || (n >= '0' && n <= '9') || n == '_' ||
                            n == '$' || (n == '/' && k != i + 1 && k + 1 != end && text[k - 1] != '/');
            if (!ok) return false;
        }
        i = end + 1;
    } else if (std::string_view("ZBCSIJFD").find(c) != std::string_view::npos) {
        ++i;
    } else {
        return false;
    }
    type = text.substr(start, i - start);
    return true;
}

// Takes the slash form that FindClass expects: "java/util/HashMap" passes, "java.util.HashMap"
// does not. Array types and non-ASCII names are turned down too.
bool isClassPath(const std::string& path) {
    if (path.empty() || path.size() > 512 || path.front() == '/' || path.back() == '/') return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // path[i - 1] is in range because a leading slash was already refused above.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '$' || (c == '/' && path[i - 1] != '/');
        if (!ok) return false;
    }
    return true;
}

// Constructors cannot be called by name through the bridge, since "<init>" holds characters
// outside this set.
bool isMethodName(const std::string& name) {
    if (name.empty() || name.size() > 512 || (name[0] >= '0' && name[0] <= '9')) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok) return false;
    }
    return true;
}

// The case numbers are positions in the JavaValue variant, so reordering its alternatives means
// changing this switch as well. A null pointer stands for an argument the caller left out.
const char* kindOf(const JavaValue* v) {
    if (!v) return "nothing";
    switch (v->index()) {
    case 0: return "void";
    case 1: return "a boolean";
    case 2: return "an int";
    case 3: return "a long";
    case 4: return "a text";
    case 5: return "a map";
    default: return "an object";
    }
}

// Pops the local frame of a call on every way out.
struct LocalFrame {
    JNIEnv* env;
    bool pushed;
    // A failed push leaves an OutOfMemoryError pending, which is cleared here so the thread can go
    // on making JNI calls. Callers must look at pushed before using the frame.
    LocalFrame(JNIEnv* e, jint capacity) : env(e), pushed(e->PushLocalFrame(capacity) == 0) {
        if (!pushed) env->ExceptionClear();
    }
    ~LocalFrame() {
        // Popping frees every local reference made since the push, so nothing local may be handed
        // out of the call.
        if (pushed) env->PopLocalFrame(nullptr);
    }
};

} // namespace

// Splits a signature into parameter types and a result: "(I[J)V" gives params "I" and "[J" and
// result "V". On false, out may hold the part read so far and is not to be used.
bool JniSignature::parse(const std::string& text, JniSignature& out) {
    out = {};
    // The shortest valid signature is "()V", three characters.
    if (text.size() < 3 || text[0] != '(') return false;
    size_t i = 1;
    while (i < text.size() && text[i] != ')') {
        std::string type;
        if (!readType(text, i, type)) return false;
        out.params.push_back(std::move(type));
        // 255 is the JVM's limit on method parameters.
        if (out.params.size() > 255) return false;
    }
    if (i >= text.size()) return false;
    ++i;
    // V is accepted only here, as readType does not know it; a void parameter therefore fails.
    if (i < text.size() && text[i] == 'V') {
        out.result = "V";
        ++i;
    } else if (!readType(text, i, out.result)) {
        return false;
    }
    // Text left over after the result, as in "()VI", makes the signature invalid.
    return i == text.size();
}

JniJavaSide::JniJavaSide() = default;

JniJavaSide::~JniJavaSide() {
    // Global references can only be freed through a live VM. Once it has been taken down at exit
    // there is no environment and nothing left to free.
    JNIEnv* env = JavaVm::env();
    if (!env) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [path, cls] : m_classes) env->DeleteGlobalRef(cls);
    for (auto& [handle, object] : m_objects) env->DeleteGlobalRef(object);
}

JavaCallResult JniJavaSide::callStatic(const std::string& classPath, const std::string& method,
                                       const std::string& signature, const std::vector<JavaValue>& args) {
    // Only the result goes back to the caller; the reason for a failure has already been logged by
    // call(). The null object pointer is what marks the call as static.
    return call(nullptr, classPath, method, signature, args).result;
}

JavaCallResult JniJavaSide::callInstance(JavaObject object, const std::string& classPath, const std::string& method,
                                         const std::string& signature, const std::vector<JavaValue>& args) {
    return call(&object, classPath, method, signature, args).result;
}

// Clears the pending exception and answers its toString() text, or "" when none is pending. Most
// JNI functions must not be called while an exception is pending, so the other methods run this
// after each step that may throw.
std::string JniJavaSide::takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return "";
    jthrowable thrown = env->ExceptionOccurred();
    // The clearing has to come before FindClass and the toString call below, which are not allowed
    // with an exception pending.
    env->ExceptionClear();
    std::string text = "an exception";
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (throwable) {
        jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
        if (toString) {
            auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
            if (!env->ExceptionCheck()) text = javaStringToUtf8(env, s);
            if (s) env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(throwable);
    }
    // Describing it may itself have thrown: that one is dropped.
    env->ExceptionClear();
    env->DeleteLocalRef(thrown);
    return text;
}

// Answers a global reference owned by m_classes; callers must not delete it. Null comes with the
// reason in problem.
jclass JniJavaSide::findClass(JNIEnv* env, const std::string& classPath, std::string& problem) {
    {
        // The lock covers only the cache lookup. It is not held during FindClass, which can run
        // class loader code that might call back into this bridge and need the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = m_classes.find(classPath); it != m_classes.end()) return it->second;
    }
    if (!isClassPath(classPath)) {
        problem = "'" + classPath + "' is not a class path";
        return nullptr;
    }
    jclass local = env->FindClass(classPath.c_str());
    const std::string thrown = takeException(env);
    if (!local) {
        problem = "class " + classPath + " not found" + (thrown.empty() ? "" : " (" + thrown + ")");
        return nullptr;
    }
    // A local reference would die with the frame of the current call, but the cached one serves
    // later calls and other threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!global) {
        problem = "out of memory";
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Two threads can both miss the cache and look up the same class. The first to insert wins;
    // the other drops its own reference and uses the stored one.
    auto [it, added] = m_classes.emplace(classPath, global);
    if (!added) env->DeleteGlobalRef(global);
    return it->second;
}

jmethodID JniJavaSide::findMethod(JNIEnv* env, jclass cls, bool isStatic, const std::string& classPath,
                                  const std::string& method, const std::string& signature, std::string& problem) {
    // Static and instance lookups get separate keys, such as "static:a/B.run()V" and "a/B.run()V".
    // The signature is included so that overloads stay apart.
    const std::string key = (isStatic ? "static:" : "") + classPath + "." + method + signature;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (auto it = m_methods.find(key); it != m_methods.end()) return it->second;
    }
    // Looking up a method can initialise the class and so run its static code, which is why the
    // mutex is free here. The id stays valid while the class is loaded, and the global reference
    // in m_classes keeps it loaded.
    jmethodID id = isStatic ? env->GetStaticMethodID(cls, method.c_str(), signature.c_str())
                            : env->GetMethodID(cls, method.c_str(), signature.c_str());
    // A failed lookup leaves an exception pending, which must go before any further JNI call even
    // though its text is not reported.
    const std::string thrown = takeException(env);
    if (!id) {
        problem = std::string(isStatic ? "static method " : "method ") + classPath + "." + method + signature +
                  " not found";
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_methods.emplace(key, id);
    return id;
}

// The reference still belongs to m_objects. Entries stay there until the destructor, so it remains
// usable after the lock is released.
jobject JniJavaSide::objectFor(int64_t handle) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(handle);
    return it == m_objects.end() ? nullptr : it->second;
}

// The same Java object gets the same handle each time, so comparing two JavaObject values compares
// identity. The lock spans search and insertion, otherwise two threads could register one object
// twice.
JavaValue JniJavaSide::handleFor(JNIEnv* env, jobject object) {
    if (!object) return JavaObject{};
    std::lock_guard<std::mutex> lock(m_mutex);
    // References to one object can differ as pointers, so IsSameObject has to compare them one by
    // one. The search grows with the number of objects held.
    for (const auto& [handle, known] : m_objects)
        if (env->IsSameObject(known, object)) return JavaObject{handle};
    jobject global = env->NewGlobalRef(object);
    if (!global) return JavaObject{};
    const int64_t handle = m_nextHandle++;
    m_objects.emplace(handle, global);
    return JavaObject{handle};
}

// Converts one argument to the parameter type from the signature, without guessing: only an int
// given for a long is widened. References put into out are local to the call's frame or owned by
// m_objects, so the caller frees neither.
bool JniJavaSide::toJava(JNIEnv* env, const std::string& type, const JavaValue* value, jvalue& out,
                         std::string& problem) {
    // The zeroed value doubles as the answer for missing primitives and null objects, which is why
    // several branches below return true without setting anything.
    out = jvalue{};
    // A missing argument is the type's zero (an empty text, an empty map).
    const bool given = value && !std::holds_alternative<std::monostate>(*value);
    auto mismatch = [&] {
        problem = std::string("argument of type ") + type + " given " + kindOf(value);
        return false;
    };
    if (type == "Z") {
        if (!given) return true;
        if (const bool* b = std::get_if<bool>(value)) out.z = *b ? JNI_TRUE : JNI_FALSE;
        else return mismatch();
        return true;
    }
    if (type == "I") {
        if (!given) return true;
        if (const int32_t* i = std::get_if<int32_t>(value)) out.i = *i;
        else return mismatch();
        return true;
    }
    if (type == "J") {
        if (!given) return true;
        if (const int64_t* l = std::get_if<int64_t>(value)) out.j = *l;
        else if (const int32_t* i = std::get_if<int32_t>(value)) out.j = *i;
        else return mismatch();
        return true;
    }
    // String and map types must be handled before the general 'L' branch, which would demand an
    // object handle for them.
    if (type == "Ljava/lang/String;") {
        const std::string* s = given ? std::get_if<std::string>(value) : nullptr;
        if (given && !s) return mismatch();
        out.l = newJavaString(env, s ? *s : std::string());
        if (!out.l) {
            problem = "cannot make a Java string";
            return false;
        }
        return true;
    }
    if (type == "Ljava/util/HashMap;" || type == "Ljava/util/Map;") {
        const JavaStringMap* m = given ? std::get_if<JavaStringMap>(value) : nullptr;
        if (given && !m) return mismatch();
        jclass mapClass = env->FindClass("java/util/HashMap");
        if (!mapClass) {
            problem = "class java/util/HashMap not found (" + takeException(env) + ")";
            return false;
        }
        jmethodID make = env->GetMethodID(mapClass, "<init>", "()V");
        jmethodID put = env->GetMethodID(mapClass, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
        jobject map = (make && put) ? env->NewObject(mapClass, make) : nullptr;
        // One check covers the class's two method lookups and the construction.
        std::string thrown = takeException(env);
        if (!map) {
            problem = "cannot make a HashMap" + (thrown.empty() ? "" : " (" + thrown + ")");
            return false;
        }
        // An entry whose key repeats an earlier one replaces it, as HashMap.put does. The
        // insertion order of the JavaStringMap is not kept on the Java side.
        if (m) {
            for (const auto& [k, v] : *m) {
                jstring key = newJavaString(env, k);
                jstring text = newJavaString(env, v);
                jobject previous = (key && text) ? env->CallObjectMethod(map, put, key, text) : nullptr;
                thrown = takeException(env);
                // Freed per entry, because the frame is sized by parameter count and a large map
                // would otherwise pile up references in it.
                if (previous) env->DeleteLocalRef(previous);
                if (key) env->DeleteLocalRef(key);
                if (text) env->DeleteLocalRef(text);
                if (!thrown.empty()) {
                    problem = "HashMap.put threw " + thrown;
                    return false;
                }
            }
        }
        out.l = map;
        return true;
    }
    if (type[0] == 'L' || type[0] == '[') {
        if (!given) return true;   // null
        const JavaObject* o = std::get_if<JavaObject>(value);
        if (!o) return mismatch();
        // Handle 0 passes as null without a class check, since null fits any reference type.
        if (o->handle == 0) return true;
        jobject object = objectFor(o->handle);
        if (!object) {
            problem = "no Java object " + std::to_string(o->handle);
            return false;
        }
        // An object of another class would break the JVM's own checks.
        const std::string className = type[0] == 'L' ? type.substr(1, type.size() - 2) : type;
        // FindClass wants "a/B" for the type "La/B;" but takes array types such as "[I" in full.
        jclass want = env->FindClass(className.c_str());
        const std::string thrown = takeException(env);
        if (!want || !env->IsInstanceOf(object, want)) {
            problem = "object " + std::to_string(o->handle) + " is not a " + className +
                      (thrown.empty() ? "" : " (" + thrown + ")");
            return false;
        }
        out.l = object;
        return true;
    }
    // byte, char, short, float, double: the game passes none of them.
    if (!given) return true;
    return mismatch();
}

// The object pointer chooses the kind of call: null means static, otherwise an instance call on
// that handle. Cheap checks on the texts come first, so malformed input never reaches a JNI
// lookup.
JniJavaSide::Outcome JniJavaSide::call(const JavaObject* object, const std::string& classPath,
                                       const std::string& method, const std::string& signature,
                                       const std::vector<JavaValue>& args) {
    Outcome o;
    // Resets the result so that found is false on every failure, whatever stage it happened at.
    auto fail = [&](std::string why) {
        o.result = {};
        o.problem = std::move(why);
        logWarning("java: %s.%s%s: %s", classPath.c_str(), method.c_str(), signature.c_str(), o.problem.c_str());
        return o;
    };
    JNIEnv* env = JavaVm::env();
    if (!env) return fail("no JVM is running");
    JniSignature sig;
    if (!JniSignature::parse(signature, sig)) return fail("'" + signature + "' is not a method signature");
    if (!isMethodName(method)) return fail("'" + method + "' is not a method name");
    // Refused before the lookup, so a method answering float or double is not run at all.
    if (sig.result == "F" || sig.result == "D") return fail("the bridge carries no " + sig.result + " answer");
    // Too many arguments is an error, too few is not: the rest take their type's default.
    if (args.size() > sig.params.size())
        return fail(std::to_string(args.size()) + " arguments for " + std::to_string(sig.params.size()) + " parameters");
    if (object && object->handle == 0) return fail("the object is null");

    // Room for a few references per parameter plus a fixed share for the call itself; three
    // parameters give 28. It must be declared before anything below creates a local reference.
    LocalFrame frame(env, jint(16 + 4 * sig.params.size()));
    if (!frame.pushed) return fail("out of memory");
    std::string problem;
    jclass cls = findClass(env, classPath, problem);
    if (!cls) return fail(problem);
    jobject target = nullptr;
    if (object) {
        target = objectFor(object->handle);
        if (!target) return fail("no Java object " + std::to_string(object->handle));
        // JNI does not itself check that a method id fits its target, so a handle to an object of
        // another class is stopped here.
        if (!env->IsInstanceOf(target, cls))
            return fail("object " + std::to_string(object->handle) + " is not a " + classPath);
    }
    jmethodID id = findMethod(env, cls, object == nullptr, classPath, method, signature, problem);
    if (!id) return fail(problem);

    std::vector<jvalue> values(sig.params.size());
    // With two parameters and one argument, the second pass hands toJava a null pointer and gets
    // the default.
    for (size_t i = 0; i < sig.params.size(); ++i)
        if (!toJava(env, sig.params[i], i < args.size() ? &args[i] : nullptr, values[i], problem))
            return fail("argument " + std::to_string(i + 1) + ": " + problem);

    const jvalue* a = values.data();
    JavaValue answer;
    // The first letter is enough to pick the JNI function: 'L' and '[' both fall to the default
    // branch as objects.
    const char r = sig.result[0];
    if (target) {
        switch (r) {
        case 'V': env->CallVoidMethodA(target, id, a); break;
        case 'Z': answer = env->CallBooleanMethodA(target, id, a) == JNI_TRUE; break;
        case 'B': answer = int32_t(env->CallByteMethodA(target, id, a)); break;
        // A Java char is unsigned 16-bit, so it arrives as 0 to 65535, while byte and short keep
        // their sign.
        case 'C': answer = int32_t(env->CallCharMethodA(target, id, a)); break;
        case 'S': answer = int32_t(env->CallShortMethodA(target, id, a)); break;
        case 'I': answer = int32_t(env->CallIntMethodA(target, id, a)); break;
        case 'J': answer = int64_t(env->CallLongMethodA(target, id, a)); break;
        default: {
            jobject result = env->CallObjectMethodA(target, id, a);
            // After a throw the returned reference means nothing and must not be converted. Other
            // than String, each reference result, a HashMap included, comes back as a handle.
            if (!env->ExceptionCheck())
                answer = sig.result == "Ljava/lang/String;" ? JavaValue(javaStringToUtf8(env, static_cast<jstring>(result)))
                                                            : handleFor(env, result);
        }
        }
    } else {
        switch (r) {
        case 'V': env->CallStaticVoidMethodA(cls, id, a); break;
        case 'Z': answer = env->CallStaticBooleanMethodA(cls, id, a) == JNI_TRUE; break;
        case 'B': answer = int32_t(env->CallStaticByteMethodA(cls, id, a)); break;
        case 'C': answer = int32_t(env->CallStaticCharMethodA(cls, id, a)); break;
        case 'S': answer = int32_t(env->CallStaticShortMethodA(cls, id, a)); break;
        case 'I': answer = int32_t(env->CallStaticIntMethodA(cls, id, a)); break;
        case 'J': answer = int64_t(env->CallStaticLongMethodA(cls, id, a)); break;
        default: {
            jobject result = env->CallStaticObjectMethodA(cls, id, a);
            if (!env->ExceptionCheck())
                answer = sig.result == "Ljava/lang/String;" ? JavaValue(javaStringToUtf8(env, static_cast<jstring>(result)))
                                                            : handleFor(env, result);
        }
        }
    }
    // Runs for all result types: a primitive returned by a call that threw is meaningless, and
    // fail() keeps it from reaching the caller.
    const std::string thrown = takeException(env);
    if (!thrown.empty()) return fail("threw " + thrown);
    // A void method also reports found, with the value left as monostate.
    o.result.found = true;
    o.result.value = std::move(answer);
    return o;
}

} // namespace eng::jni
