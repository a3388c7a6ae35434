// Internal to the bridge: JNI method signatures reduced to the argument and result kinds the
// bridge can carry (Z, I, J, D and java.lang.String; V as a result).
#pragma once

#include "engine/host/NativeBridge.h"

#include <optional>
#include <string_view>
#include <vector>

namespace eng::bridge {

struct Signature {
    std::vector<NativeArg::Kind> parameters;
    NativeArg::Kind result = NativeArg::Kind::None;
};

/// The kinds of a signature such as "(JLjava/lang/String;)Z"; nullopt for malformed signatures
/// or types the bridge does not carry.
std::optional<Signature> parseSignature(std::string_view text);

/// The argument converted to the kind a parameter expects (int widens to long and double, long
/// to double), or nullopt when it does not fit.
std::optional<NativeArg> convertTo(const NativeArg& arg, NativeArg::Kind kind);

/// Calls through JNI; nullopt on lookup failure (silently) or when the call threw (one log line).
std::optional<NativeArg> callThroughJni(JNIEnv* env, const std::string& classPath, const std::string& method,
                                        const std::string& signature, const Signature& kinds,
                                        const std::vector<NativeArg>& args);

} // namespace eng::bridge
