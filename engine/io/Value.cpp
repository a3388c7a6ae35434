// Value accessors and JSON output.
#include "engine/io/Value.h"

#include <cmath>
#include <cstdio>

namespace eng {
namespace {

// Reads, builds and prints trees of values held in a variant. toJson() starts an empty string, and
// appendJson() walks the tree depth first and appends to it, with appendJsonString() quoting both
// keys and text. The typed accessors test the variant and give a fallback or an empty object on a
// mismatch, while operator[] and push() turn null into a container and throw
// std::bad_variant_access for any other wrong type.
void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

void appendJson(std::string& out, const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Bool:
        out += value.asBool() ? "true" : "false";
        break;
    case Value::Type::Integer:
        out += std::to_string(value.asInt());
        break;
    case Value::Type::Real: {
        const double real = value.asReal();
        // JSON has no notation for infinity or NaN.
        if (!std::isfinite(real)) {
            out += "null";
            break;
        }
        char text[32];
        // The longest result, such as -1.7976931348623157e+308, has 24 characters and fits the
        // buffer. A whole number loses its point: 2.0 prints as 2.
        std::snprintf(text, sizeof text, "%.17g", real);
        out += text;
        break;
    }
    case Value::Type::String:
        appendJsonString(out, value.asString());
        break;
    case Value::Type::Array: {
        out += '[';
        bool first = true;
        for (const Value& element : value.asArray()) {
            if (!first) out += ',';
            first = false;
            appendJson(out, element);
        }
        out += ']';
        break;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.asDictionary()) {
            if (!first) out += ',';
            first = false;
            appendJsonString(out, key);
            out += ':';
            appendJson(out, element);
        }
        out += '}';
        break;
    }
    }
}

} // namespace

bool Value::asBool(bool fallback) const {
    if (auto v = std::get_if<bool>(&data_)) return *v;
    if (auto v = std::get_if<int64_t>(&data_)) return *v != 0;
    if (auto v = std::get_if<double>(&data_)) return *v != 0.0;
    return fallback;
}

int64_t Value::asInt(int64_t fallback) const {
    if (auto v = std::get_if<int64_t>(&data_)) return *v;
    if (auto v = std::get_if<double>(&data_)) {
        // Casting a double outside the int64_t range is undefined behaviour, so the limit sits
        // just under the type's maximum of about 9.223e18. Within it, -3.7 gives -3.
        if (!std::isfinite(*v) || std::fabs(*v) > 9.2e18) return fallback;
        return static_cast<int64_t>(*v);
    }
    if (auto v = std::get_if<bool>(&data_)) return *v ? 1 : 0;
    return fallback;
}

// A bool gives the fallback here, although asInt() turns it into 1 or 0. Integers beyond 2^53 may
// be rounded.
double Value::asReal(double fallback) const {
    if (auto v = std::get_if<double>(&data_)) return *v;
    if (auto v = std::get_if<int64_t>(&data_)) return static_cast<double>(*v);
    return fallback;
}

const std::string& Value::asString() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string empty;
    if (auto v = std::get_if<std::string>(&data_)) return *v;
    return empty;
}

const Value::Array& Value::asArray() const {
    static const Array empty;
    if (auto v = std::get_if<Array>(&data_)) return *v;
    return empty;
}

const Value::Dictionary& Value::asDictionary() const {
    static const Dictionary empty;
    if (auto v = std::get_if<Dictionary>(&data_)) return *v;
    return empty;
}

const Value* Value::find(std::string_view key) const {
    if (auto dict = std::get_if<Dictionary>(&data_))
        for (const Entry& entry : *dict)
            if (entry.first == key) return &entry.second;
    return nullptr;
}

Value* Value::find(std::string_view key) {
    // Casting const away is sound because this overload runs only on a non-const object.
    return const_cast<Value*>(static_cast<const Value*>(this)->find(key));
}

Value& Value::operator[](std::string_view key) {
    if (isNull()) data_ = Dictionary{};
    auto& dict = std::get<Dictionary>(data_);
    for (Entry& entry : dict)
        if (entry.first == key) return entry.second;
    dict.emplace_back(std::string(key), Value{});
    // The reference points into the vector, so appending another key later may reallocate and
    // leave it dangling.
    return dict.back().second;
}

void Value::push(Value element) {
    if (isNull()) data_ = Array{};
    std::get<Array>(data_).push_back(std::move(element));
}

size_t Value::size() const {
    if (auto v = std::get_if<Array>(&data_)) return v->size();
    if (auto v = std::get_if<Dictionary>(&data_)) return v->size();
    return 0;
}

std::string Value::toJson() const {
    std::string out;
    appendJson(out, *this);
    return out;
}

} // namespace eng
