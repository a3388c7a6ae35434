// A dynamically typed value: what property lists read into and what scenes publish as state.
// Dictionaries keep their insertion (file) order; lookups are linear, which suits the small
// dictionaries of level files and settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Value {
  public:
    enum class Type { Null, Bool, Integer, Real, String, Array, Dictionary };
    using Array = std::vector<Value>;
    using Entry = std::pair<std::string, Value>;
    using Dictionary = std::vector<Entry>;

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<int64_t>(v)) {}
    Value(int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(Array v) : data_(std::move(v)) {}
    Value(Dictionary v) : data_(std::move(v)) {}

    /// An empty array or dictionary (a plain `Value{}` is null).
    static Value array() { return Value(Array{}); }
    static Value dictionary() { return Value(Dictionary{}); }

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    /// The boolean; integers and reals count as true when non-zero; anything else gives `fallback`.
    bool asBool(bool fallback = false) const;
    /// The integer; reals are truncated towards zero; anything else gives `fallback`.
    int64_t asInt(int64_t fallback = 0) const;
    /// The number as a double; anything else gives `fallback`.
    double asReal(double fallback = 0.0) const;
    /// The string, or an empty string for any other type.
    const std::string& asString() const;
    /// The elements, or an empty array for any other type.
    const Array& asArray() const;
    /// The entries in order, or an empty dictionary for any other type.
    const Dictionary& asDictionary() const;

    /// Dictionary lookup: the first entry with that key, or nullptr (also when not a dictionary).
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    /// Dictionary access for building: a null value becomes a dictionary, a missing key is appended.
    Value& operator[](std::string_view key);
    /// Appends to an array (a null value becomes an array).
    void push(Value element);
    /// Number of elements or entries; 0 for scalars.
    size_t size() const;

    /// Compact JSON text (keys in order; reals printed with enough digits to read back equal).
    std::string toJson() const;

    bool operator==(const Value& other) const = default;

  private:
    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Dictionary> data_;
};

} // namespace eng
