// Host calls through JNI, and the UTF-8 / Java string conversions the native entry points use.
// Strings go through UTF-16 (NewString, GetStringChars): "modified UTF-8" cannot carry characters
// outside the basic plane, and a JVM with checks on aborts on them.
#include "engine/host/NativeBridge.h"
#include "engine/host/Signature.h"
#include "engine/io/Log.h"

namespace eng {
namespace {

// Carries an already checked static host call into the JVM and brings its result back as a
// NativeArg. callThroughJni finds the class and method, fills one jvalue per parameter by its
// parsed kind, makes the call that fits the result kind and clears a pending Java exception before
// returning. String arguments pass through utf8ToUtf16 and newJavaString, string results through
// jstringToString and appendUtf8. Malformed text in either direction becomes U+FFFD instead of
// failing the call.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // These defaults cover a byte that cannot start a character: it yields one U+FFFD and uses
        // up one byte.
        uint32_t code = 0xfffd;
        size_t length = 1;
        if (c < 0x80) {
            code = c;
        } else if (c >= 0xc2 && c < 0xf5) {
            // 0xc0 and 0xc1 could start only overlong two-byte forms and are already excluded, so
            // the overlong test below needs no case for length 2.
            length = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
            // Keeps the payload bits of the lead byte. For e2 82 ac the length is 3 and the mask
            // 0x0f, so value runs 0x2, 0x82, 0x20ac.
            uint32_t value = c & (0x7f >> length);
            bool valid = i + length <= text.size();
            for (size_t k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xc0) == 0x80;
                value = (value << 6) | (next & 0x3f);
            }
            const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
            if (valid && !overlong && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff)) {
                code = value;
            } else {
                // Only the lead byte is skipped, so the bytes after it are tried afresh: e2 41
                // gives U+FFFD and then 'A'.
                length = 1;
            }
        }
        if (code >= 0x10000) {
            // Splits the code into a surrogate pair: 0x1f600 leaves 0xf600, which gives d83d and
            // de00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xd800 + (code >> 10));
            out += static_cast<char16_t>(0xdc00 + (code & 0x3ff));
        } else {
            out += static_cast<char16_t>(code);
        }
        i += length;
    }
    return out;
}

void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// The length is passed explicitly, so a zero byte inside the text does not end the string. On
// failure the result is null with a Java exception pending, which the caller must clear.
jstring newJavaString(JNIEnv* env, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

// Deletes the strings made for one call, whatever path the call leaves by.
struct StringRefs {
    JNIEnv* env;
    std::vector<jstring> refs;
    ~StringRefs() {
        for (jstring ref : refs)
            env->DeleteLocalRef(ref);
    }
};

} // namespace

std::string jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    // The exception is cleared so that further JNI calls are allowed; the caller just sees an
    // empty string.
    if (!units) {
        env->ExceptionClear();
        return {};
    }
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        uint32_t code = units[i];
        // The bound on i + 1 keeps a high surrogate at the very end from reading past the units;
        // it then counts as unpaired and becomes U+FFFD.
        if (code >= 0xd800 && code < 0xdc00 && i + 1 < length && units[i + 1] >= 0xdc00 &&
            units[i + 1] < 0xe000) {
            code = 0x10000 + ((code - 0xd800) << 10) + (units[i + 1] - 0xdc00);
            ++i;
        } else if (code >= 0xd800 && code < 0xe000) {
            code = 0xfffd;
        }
        appendUtf8(out, code);
    }
    env->ReleaseStringChars(text, units);
    return out;
}

namespace bridge {

// Expects args to match kinds.parameters in number and kind, as callStatic ensures: the loop
// indexes both with the same i, and a value of another kind would silently read as its fallback.
std::optional<NativeArg> callThroughJni(JNIEnv* env, const std::string& classPath, const std::string& method,
                                        const std::string& signature, const Signature& kinds,
                                        const std::vector<NativeArg>& args) {
    using Kind = NativeArg::Kind;
    LocalRef<jclass> type(env, env->FindClass(classPath.c_str()));
    if (!type) {
        // A failed lookup leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        return std::nullopt;
    }
    const jmethodID id = env->GetStaticMethodID(type.get(), method.c_str(), signature.c_str());
    if (!id) {
        env->ExceptionClear();
        return std::nullopt;
    }

    // The jvalues hold bare references, so this owner has to outlive the call below.
    StringRefs strings{env, {}};
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        switch (kinds.parameters[i]) {
        case Kind::Bool:
            values[i].z = args[i].asBool() ? JNI_TRUE : JNI_FALSE;
            break;
        case Kind::Int:
            values[i].i = args[i].asInt();
            break;
        case Kind::Long:
            values[i].j = args[i].asLong();
            break;
        case Kind::Double:
            values[i].d = args[i].asDouble();
            break;
        case Kind::String: {
            const jstring text = newJavaString(env, args[i].asString());
            if (!text) {
                env->ExceptionClear();
                log("NativeBridge: cannot make a Java string for %s.%s", classPath.c_str(), method.c_str());
                return std::nullopt;
            }
            strings.refs.push_back(text);
            values[i].l = text;
            break;
        }
        // parseSignature refuses V as a parameter, so this case only completes the switch.
        case Kind::None:
            break;
        }
    }

    // Stays None for a V method, so success without a value still differs from nullopt.
    NativeArg result;
    switch (kinds.result) {
    case Kind::None:
        env->CallStaticVoidMethodA(type.get(), id, values.data());
        break;
    case Kind::Bool:
        result = NativeArg(env->CallStaticBooleanMethodA(type.get(), id, values.data()) == JNI_TRUE);
        break;
    case Kind::Int:
        result = NativeArg(static_cast<int>(env->CallStaticIntMethodA(type.get(), id, values.data())));
        break;
    case Kind::Long:
        result = NativeArg(static_cast<long>(env->CallStaticLongMethodA(type.get(), id, values.data())));
        break;
    case Kind::Double:
        result = NativeArg(env->CallStaticDoubleMethodA(type.get(), id, values.data()));
        break;
    case Kind::String: {
        LocalRef<jobject> text(env, env->CallStaticObjectMethodA(type.get(), id, values.data()));
        // The text may be read only when nothing was thrown. A null Java string becomes an empty
        // one here.
        if (!env->ExceptionCheck())
            result = NativeArg(jstringToString(env, static_cast<jstring>(text.get())));
        break;
    }
    }
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        log("NativeBridge: %s.%s threw an exception", classPath.c_str(), method.c_str());
        return std::nullopt;
    }
    return result;
}

} // namespace bridge
} // namespace eng
