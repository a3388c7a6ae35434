// Argument values, the in-process host registry, signature checks and dispatch of host calls.
#include "engine/host/NativeBridge.h"

#include "engine/host/Signature.h"
#include "engine/io/Log.h"

namespace eng {

// Checks a host call against its JNI signature and sends it either to the JVM or to an in-process
// implementation. callStatic parses the signature, converts the arguments and then chooses:
// callThroughJni when env() yields a JNIEnv, HostRegistry when no JVM is set. The typed calls go
// through callStatic too and unwrap its result. Readers such as asString return a fallback for a
// value of another kind; asString returns a reference, so its fallback is a static empty string
// that outlives the call.
const std::string& NativeArg::asString() const {
    static const std::string empty;
    if (auto v = std::get_if<std::string>(&data_)) return *v;
    return empty;
}

int32_t NativeArg::asInt(int32_t fallback) const {
    if (auto v = std::get_if<int32_t>(&data_)) return *v;
    return fallback;
}

// convertTo relies on the int case here: it reads both Int and Long through this method when
// widening to double.
int64_t NativeArg::asLong(int64_t fallback) const {
    if (auto v = std::get_if<int64_t>(&data_)) return *v;
    if (auto v = std::get_if<int32_t>(&data_)) return *v;
    return fallback;
}

bool NativeArg::asBool(bool fallback) const {
    if (auto v = std::get_if<bool>(&data_)) return *v;
    return fallback;
}

double NativeArg::asDouble(double fallback) const {
    if (auto v = std::get_if<double>(&data_)) return *v;
    return fallback;
}

namespace bridge {

// Moves one cursor through the text. In "(JLjava/lang/String;)Z" it starts at 1, reads J and
// stands at 2, takes the 18 characters of the String type and stands at 20 on ')', then reads Z at
// 21 and ends at 22, the full size.
std::optional<Signature> parseSignature(std::string_view text) {
    constexpr std::string_view kString = "Ljava/lang/String;";
    // Reads one type at i and moves i past it; on failure i stays put. The result flag admits V,
    // which is valid only after the closing parenthesis.
    const auto kindAt = [&](size_t& i, bool result) -> std::optional<NativeArg::Kind> {
        if (i >= text.size()) return std::nullopt;
        switch (text[i]) {
        case 'Z':
            ++i;
            return NativeArg::Kind::Bool;
        case 'I':
            ++i;
            return NativeArg::Kind::Int;
        case 'J':
            ++i;
            return NativeArg::Kind::Long;
        case 'D':
            ++i;
            return NativeArg::Kind::Double;
        case 'V':
            if (!result) return std::nullopt;
            ++i;
            return NativeArg::Kind::None;
        case 'L':
            // substr shortens its count at the end of the text, so a cut-off class name simply
            // compares unequal. Any other class is refused as well.
            if (text.substr(i, kString.size()) != kString) return std::nullopt;
            i += kString.size();
            return NativeArg::Kind::String;
        default:
            return std::nullopt;
        }
    };
    if (text.empty() || text.front() != '(') return std::nullopt;
    Signature signature;
    size_t i = 1;
    while (i < text.size() && text[i] != ')') {
        const auto kind = kindAt(i, false);
        if (!kind) return std::nullopt;
        signature.parameters.push_back(*kind);
    }
    // The loop ran out of text without meeting ')'.
    if (i >= text.size()) return std::nullopt;
    ++i;
    const auto result = kindAt(i, true);
    // The result must end the text, so "()ZI" is refused.
    if (!result || i != text.size()) return std::nullopt;
    signature.result = *result;
    return signature;
}

std::optional<NativeArg> convertTo(const NativeArg& arg, NativeArg::Kind kind) {
    using Kind = NativeArg::Kind;
    if (arg.kind() == kind) return arg;
    if (kind == Kind::Long && arg.kind() == Kind::Int) return NativeArg(static_cast<long>(arg.asInt()));
    if (kind == Kind::Double && (arg.kind() == Kind::Int || arg.kind() == Kind::Long))
        return NativeArg(static_cast<double>(arg.asLong()));
    return std::nullopt;
}

} // namespace bridge

HostRegistry& HostRegistry::instance() {
    static HostRegistry registry;
    return registry;
}

// The signature is part of the key, so overloads of one method are registered side by side.
void HostRegistry::registerMethod(const std::string& classPath, const std::string& method,
                                  const std::string& signature, HostMethod implementation) {
    methods_[{classPath, method, signature}] = std::move(implementation);
}

void HostRegistry::unregisterMethod(const std::string& classPath, const std::string& method,
                                    const std::string& signature) {
    methods_.erase({classPath, method, signature});
}

void HostRegistry::unregisterClass(const std::string& classPath) {
    // Compares the whole class path, not a prefix, so a nested class with its own path keeps its
    // methods.
    std::erase_if(methods_, [&](const auto& entry) { return std::get<0>(entry.first) == classPath; });
}

void HostRegistry::clear() {
    methods_.clear();
}

// The pointer leads into the map and dangles once that entry is erased. An entry holding an empty
// function counts as absent, because calling it would throw.
const HostMethod* HostRegistry::find(const std::string& classPath, const std::string& method,
                                     const std::string& signature) const {
    const auto found = methods_.find({classPath, method, signature});
    return found == methods_.end() || !found->second ? nullptr : &found->second;
}

NativeBridge& NativeBridge::instance() {
    static NativeBridge bridge;
    return bridge;
}

// Looks the environment up on each call rather than storing it, since a JNIEnv is valid only on
// its own thread.
JNIEnv* NativeBridge::env() const {
    if (!vm_) return nullptr;
    void* env = nullptr;
    const jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
    // The JVM does not know this thread yet; attaching it supplies the environment.
    if (status == JNI_EDETACHED) {
        if (vm_->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::optional<NativeArg> NativeBridge::callStatic(const std::string& classPath, const std::string& method,
                                                  const std::string& signature,
                                                  const std::vector<NativeArg>& args) {
    const auto kinds = bridge::parseSignature(signature);
    if (!kinds) {
        log("NativeBridge: %s.%s has an unsupported signature %s", classPath.c_str(), method.c_str(),
            signature.c_str());
        return std::nullopt;
    }
    // Arguments are checked against the signature on both paths, so a desktop run catches what
    // would otherwise only fail inside the JVM.
    std::vector<NativeArg> converted;
    // The count is compared first, which keeps the index into kinds->parameters in range below.
    bool fits = args.size() == kinds->parameters.size();
    for (size_t i = 0; fits && i < args.size(); ++i) {
        auto arg = bridge::convertTo(args[i], kinds->parameters[i]);
        if (!arg)
            fits = false;
        else
            converted.push_back(std::move(*arg));
    }
    if (!fits) {
        log("NativeBridge: arguments do not match %s.%s%s", classPath.c_str(), method.c_str(),
            signature.c_str());
        return std::nullopt;
    }

    if (JNIEnv* jni = env())
        return bridge::callThroughJni(jni, classPath, method, signature, *kinds, converted);
    // With a JVM set but no environment to be had, the call fails; it does not fall back to the
    // registry.
    if (vm_) return std::nullopt;

    const HostMethod* found = HostRegistry::instance().find(classPath, method, signature);
    if (!found) return std::nullopt;
    // A copy: the implementation may change the registry while it runs.
    const HostMethod implementation = *found;
    const NativeArg result = implementation(converted);
    // Whatever the implementation returned for a V method is dropped, so the caller gets None as
    // it would through JNI.
    if (kinds->result == NativeArg::Kind::None) return NativeArg();
    // Results widen like arguments: an implementation may return an Int for a J signature, and the
    // caller receives a Long.
    auto checked = bridge::convertTo(result, kinds->result);
    if (!checked)
        log("NativeBridge: %s.%s returned a value that does not match %s", classPath.c_str(), method.c_str(),
            signature.c_str());
    return checked;
}

// A V call that succeeds yields an optional holding None, so has_value() tells success from
// failure.
bool NativeBridge::callStaticVoid(const std::string& classPath, const std::string& method,
                                  const std::string& signature, std::initializer_list<NativeArg> args) {
    return callStatic(classPath, method, signature, args).has_value();
}

namespace {

// Compares the declared result with the wanted kind before calling, so a mismatch is reported
// without the host method having run.
std::optional<NativeArg> callExpecting(NativeBridge& self, NativeArg::Kind kind, const std::string& classPath,
                                       const std::string& method, const std::string& signature,
                                       std::initializer_list<NativeArg> args) {
    const auto kinds = bridge::parseSignature(signature);
    // A signature that cannot be parsed passes through here, because callStatic refuses and logs
    // it itself; a check here would log it twice.
    if (kinds && kinds->result != kind) {
        log("NativeBridge: %s.%s%s does not return the type asked for", classPath.c_str(), method.c_str(),
            signature.c_str());
        return std::nullopt;
    }
    return self.callStatic(classPath, method, signature, args);
}

} // namespace

// A result that arrives here is certain to be a Bool, so false is the method's own answer and
// nullopt means the call failed.
std::optional<bool> NativeBridge::callStaticBool(const std::string& classPath, const std::string& method,
                                                 const std::string& signature,
                                                 std::initializer_list<NativeArg> args) {
    const auto result = callExpecting(*this, NativeArg::Kind::Bool, classPath, method, signature, args);
    if (!result) return std::nullopt;
    return result->asBool();
}

// As with the boolean form, 0 is a real answer and not a sign of failure.
std::optional<int> NativeBridge::callStaticInt(const std::string& classPath, const std::string& method,
                                               const std::string& signature,
                                               std::initializer_list<NativeArg> args) {
    const auto result = callExpecting(*this, NativeArg::Kind::Int, classPath, method, signature, args);
    if (!result) return std::nullopt;
    return result->asInt();
}

// Returns a copy, since the reference from asString points into the local result.
std::optional<std::string> NativeBridge::callStaticString(const std::string& classPath,
                                                          const std::string& method,
                                                          const std::string& signature,
                                                          std::initializer_list<NativeArg> args) {
    const auto result = callExpecting(*this, NativeArg::Kind::String, classPath, method, signature, args);
    if (!result) return std::nullopt;
    return result->asString();
}

} // namespace eng
