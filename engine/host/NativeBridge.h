// The native-method bridge: game code calls static host methods by class path, method name and
// JNI signature. Inside a JVM (after setJavaVM) the calls go through JNI; otherwise they go to
// C++ implementations in HostRegistry (desktop host, tests). A method nobody provides is a
// lookup failure in both, skipped silently. Main thread only; nothing is handed between threads.
#pragma once

#include <jni.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

namespace eng {

/// One argument or result of a host call: none, string, int (I), long (J), boolean (Z), double (D).
class NativeArg {
  public:
    enum class Kind { None, String, Int, Long, Bool, Double };

    NativeArg() = default;
    NativeArg(const char* v) : data_(std::string(v ? v : "")) {}
    NativeArg(std::string v) : data_(std::move(v)) {}
    NativeArg(std::string_view v) : data_(std::string(v)) {}
    NativeArg(int v) : data_(static_cast<int32_t>(v)) {}
    NativeArg(long v) : data_(static_cast<int64_t>(v)) {}
    NativeArg(long long v) : data_(static_cast<int64_t>(v)) {}
    NativeArg(bool v) : data_(v) {}
    NativeArg(double v) : data_(v) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    /// The value, or the fallback for another kind (an int also reads as a long).
    const std::string& asString() const;
    int32_t asInt(int32_t fallback = 0) const;
    int64_t asLong(int64_t fallback = 0) const;
    bool asBool(bool fallback = false) const;
    double asDouble(double fallback = 0) const;

    bool operator==(const NativeArg&) const = default;

  private:
    std::variant<std::monostate, std::string, int32_t, int64_t, bool, double> data_;
};

/// A C++ implementation of a host method: gets the arguments, returns the result (None for V).
using HostMethod = std::function<NativeArg(const std::vector<NativeArg>& args)>;

/// In-process implementations of host methods, keyed by class path, method name and signature.
class HostRegistry {
  public:
    static HostRegistry& instance();

    /// Provides a method (replaces an earlier one with the same key).
    void registerMethod(const std::string& classPath, const std::string& method, const std::string& signature,
                        HostMethod implementation);
    /// Withdraws one method; withdrawing every method of a class.
    void unregisterMethod(const std::string& classPath, const std::string& method,
                          const std::string& signature);
    void unregisterClass(const std::string& classPath);
    /// Withdraws everything (tests).
    void clear();
    /// The implementation, or nullptr when nobody provides it.
    const HostMethod* find(const std::string& classPath, const std::string& method,
                           const std::string& signature) const;

  private:
    std::map<std::tuple<std::string, std::string, std::string>, HostMethod> methods_;
};

class NativeBridge {
  public:
    static NativeBridge& instance();

    /// Switches to JNI (called from JNI_OnLoad); nullptr switches back to the registry.
    void setJavaVM(JavaVM* vm) { vm_ = vm; }
    JavaVM* javaVM() const { return vm_; }
    /// The JNIEnv of the calling thread (attached when needed), or nullptr without a JVM.
    JNIEnv* env() const;

    /// Calls a static method returning V; false on lookup failure or bad arguments.
    bool callStaticVoid(const std::string& classPath, const std::string& method, const std::string& signature,
                        std::initializer_list<NativeArg> args = {});
    /// Calls a static method returning Z, I or Ljava/lang/String;; nullopt on lookup failure.
    std::optional<bool> callStaticBool(const std::string& classPath, const std::string& method,
                                       const std::string& signature,
                                       std::initializer_list<NativeArg> args = {});
    std::optional<int> callStaticInt(const std::string& classPath, const std::string& method,
                                     const std::string& signature,
                                     std::initializer_list<NativeArg> args = {});
    std::optional<std::string> callStaticString(const std::string& classPath, const std::string& method,
                                                const std::string& signature,
                                                std::initializer_list<NativeArg> args = {});

    /// The general form: result of the kind the signature returns, nullopt on failure.
    std::optional<NativeArg> callStatic(const std::string& classPath, const std::string& method,
                                        const std::string& signature, const std::vector<NativeArg>& args);

  private:
    JavaVM* vm_ = nullptr;
};

/// Holds one JNI local reference and deletes it when it goes out of scope.
template <typename T> class LocalRef {
  public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (env_ && ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

  private:
    JNIEnv* env_;
    T ref_;
};

/// The UTF-8 text of a Java string (empty for null).
std::string jstringToString(JNIEnv* env, jstring text);

} // namespace eng
