// Intrusive reference counting for engine objects, and the smart pointer that holds one count.
// Counts are not atomic: engine objects belong to the main thread (workers hand results over
// through Director::postToMainThread, which orders the hand-over).
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace eng {

class Ref {
  public:
    /// Adds one reference.
    void retain() const { ++count_; }
    /// Drops one reference; the object deletes itself when none is left.
    void release() const {
        if (--count_ <= 0) delete this;
    }
    /// Current number of references (tests and diagnostics).
    int referenceCount() const { return count_; }

  protected:
    Ref() = default;
    // A copy is a new object: it starts without owners.
    Ref(const Ref&) : count_(0) {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref() = default;

  private:
    mutable int count_ = 0;
};

/// Holds one reference to a Ref-derived object (or nothing).
template <typename T> class Ptr {
  public:
    Ptr() = default;
    Ptr(std::nullptr_t) {}
    /// Takes a new reference to `object` (a raw pointer from a parent or a callback is fine).
    Ptr(T* object) : object_(object) {
        if (object_) object_->retain();
    }
    Ptr(const Ptr& other) : Ptr(other.object_) {}
    Ptr(Ptr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& other) : Ptr(static_cast<T*>(other.get())) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(Ptr<U>&& other) noexcept : object_(other.detach()) {}
    ~Ptr() {
        if (object_) object_->release();
    }

    Ptr& operator=(Ptr other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }

    /// The object, or nullptr.
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }

    /// Gives up the reference without releasing it (for converting moves).
    T* detach() { return std::exchange(object_, nullptr); }
    /// Drops the reference.
    void reset() { Ptr().swap(*this); }
    void swap(Ptr& other) noexcept { std::swap(object_, other.object_); }

    template <typename U> bool operator==(const Ptr<U>& other) const { return object_ == other.get(); }
    bool operator==(const T* other) const { return object_ == other; }
    bool operator==(std::nullptr_t) const { return object_ == nullptr; }
    template <typename U> auto operator<=>(const Ptr<U>& other) const { return object_ <=> other.get(); }

  private:
    T* object_ = nullptr;
};

/// Allocates a T and returns the only reference to it.
template <typename T, typename... Args> Ptr<T> make(Args&&... args) {
    return Ptr<T>(new T(std::forward<Args>(args)...));
}

/// A reference held for the length of a call, so the callee may drop the last other one.
/// Objects nobody owns through a Ptr (count 0: statics, singletons kept by raw pointer) get
/// no guard, since releasing it would delete them.
template <typename T> Ptr<T> keepAlive(T* object) {
    return object && object->referenceCount() > 0 ? Ptr<T>(object) : Ptr<T>();
}

/// Checked downcast: null when `from` is not a T.
template <typename T, typename U> Ptr<T> ptr_cast(const Ptr<U>& from) {
    return Ptr<T>(dynamic_cast<T*>(from.get()));
}

} // namespace eng

template <typename T> struct std::hash<eng::Ptr<T>> {
    size_t operator()(const eng::Ptr<T>& p) const noexcept { return std::hash<T*>()(p.get()); }
};
