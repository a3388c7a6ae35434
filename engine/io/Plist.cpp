// XML property list reading (pugixml) and writing; texture-packer point and rectangle strings.
#include "engine/io/Plist.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <pugixml.hpp>

#include <unordered_map>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace eng {
namespace {

// Deeper documents are refused rather than risking the stack on a hostile file.
constexpr int kMaxDepth = 200;

// The attribute value of a <key> holding base64 rather than text.
constexpr std::string_view kBase64Encoding = "base64";

// A character's index in this table is its 6-bit value, so encoding indexes the table and decoding
// searches it. The order of the characters must not change.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Strips the four XML whitespace characters from both ends. The result is a view into the caller's
// buffer, so nothing is copied and it must not outlive that buffer.
std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool isBlank(const char* text) {
    return trimmed(text).empty();
}

// Gathers 6 bits per character and emits a byte whenever 8 or more are waiting. "TQ==" gives 19
// and 16, so the buffer holds 1232 in 12 bits; shifting right by 4 yields 77, the byte "M", and
// the 4 bits left over are dropped. Empty input decodes to an empty string, not to a failure.
std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out;
    uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // strchr also matches the terminating zero of the table, so a NUL in the input would
        // otherwise be taken as index 64.
        const char* found = c ? std::strchr(kBase64, c) : nullptr;
        // Once a "=" has been seen only whitespace and more "=" may follow; data after padding
        // refuses the text.
        if (!found || padding) return std::nullopt;
        // Bits already emitted are never cleared; they drift upwards and fall off the unsigned
        // 32-bit value, and the mask below hides those still present.
        buffer = (buffer << 6) | static_cast<uint32_t>(found - kBase64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xff);
        }
    }
    return out;
}

// Turns each 3 bytes into 4 characters and pads the last group with "=". The single byte "M" (77)
// gives the indexes 19 and 16, hence "TQ==".
std::string encodeBase64(std::string_view bytes) {
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap around for inputs shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts through uint8_t matter where char is signed: a byte of 0x80 or more would be
        // sign-extended and overwrite the bits of its neighbours.
        const uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) |
                           uint8_t(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kBase64[(n >> shift) & 63];
    }
    // One or two bytes remain here. Two bytes fill three characters and take one "=", one byte
    // fills two and takes two.
    if (i < bytes.size()) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Turns an element tree into a Value by recursion: read() picks the handler by element name, and
// the containers call read() again for their children. The first refusal logs its reason and
// returns nullopt, which each caller passes up without logging again, so one bad element refuses
// the whole document with one line.
class Reader {
  public:
    explicit Reader(const std::string& name) : name_(name) {}

    // The plist's value is read at depth 1 and each container adds one, so 200 nested levels are
    // accepted and the 201st is refused before its children are visited.
    std::optional<Value> read(const pugi::xml_node& node, int depth) {
        if (depth > kMaxDepth) return refuse("nesting deeper than %d levels", kMaxDepth);
        const std::string_view element = node.name();
        if (element == "dict") return readDict(node, depth);
        if (element == "array") return readArray(node, depth);
        if (element == "true") return Value(true);
        if (element == "false") return Value(false);
        // From here on the element must be a leaf. Containers and booleans have returned already,
        // because textOf refuses child elements.
        auto text = textOf(node);
        if (!text) return std::nullopt;
        // A date becomes an ordinary string value, so writing it back produces a <string> element.
        if (element == "string" || element == "date") return Value(std::move(*text));
        if (element == "integer") return readInteger(*text);
        if (element == "real") return readReal(*text);
        if (element == "data") {
            auto bytes = decodeBase64(*text);
            if (!bytes) return refuse("<data> that is not base64");
            return Value(std::move(*bytes));
        }
        return refuse("unsupported element <%s>", node.name());
    }

    // Logs why the document is refused. It returns nullopt_t, which converts to whichever optional
    // the calling method returns, so a caller can refuse in a single return statement. Reasons
    // longer than 255 characters are cut.
    template <typename... Args> std::nullopt_t refuse(const char* format, Args... args) {
        char reason[256];
        if constexpr (sizeof...(Args) == 0) {
            std::snprintf(reason, sizeof reason, "%s", format);
        } else {
            std::snprintf(reason, sizeof reason, format, args...);
        }
        // The finished reason is passed as an argument, never as the format, since it may quote
        // text from the document that contains percent signs.
        log("Plist %s refused: %s", name_.c_str(), reason);
        return std::nullopt;
    }

  private:
    // The concatenated character data of a leaf element; a child element makes it malformed.
    std::optional<std::string> textOf(const pugi::xml_node& node) {
        // Text can arrive in several nodes, for instance when a CDATA section or a comment splits
        // it, so the pieces are joined. An element without text gives an empty string.
        std::string text;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                text += child.value();
            } else if (child.type() == pugi::node_element) {
                refuse("element <%s> inside <%s>", child.name(), node.name());
                return std::nullopt;
            }
        }
        return text;
    }

    // A key's text; a key that is not XML text was written base64-encoded and says so.
    std::optional<std::string> keyOf(const pugi::xml_node& node) {
        auto text = textOf(node);
        if (!text) return std::nullopt;
        const std::string_view encoding = node.attribute("encoding").value();
        // A missing attribute reads as an empty string in pugixml, so plain keys take this exit.
        if (encoding.empty()) return text;
        if (encoding != kBase64Encoding)
            return refuse("<key> in unknown encoding \"%s\"", node.attribute("encoding").value());
        auto bytes = decodeBase64(*text);
        if (!bytes) return refuse("<key encoding=\"base64\"> that is not base64");
        return bytes;
    }

    // Accepts surrounding whitespace, one sign and an optional 0x prefix. The sign is taken off
    // first and the magnitude parsed as unsigned, which lets the whole int64_t range through,
    // including its lowest value.
    std::optional<Value> readInteger(const std::string& text) {
        std::string_view digits = trimmed(text);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        int base = 10;
        // More than two characters are required, so a bare "0x" stays decimal; parsing then stops
        // at the "x" and the text is refused.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            base = 16;
            digits.remove_prefix(2);
        }
        uint64_t magnitude = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
        // The negative side reaches one further: 9223372036854775808 is accepted after a minus
        // sign and refused without one.
        const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            magnitude > limit)
            return refuse("<integer> \"%s\" is not a 64-bit integer", text.c_str());
        // The negation is done in unsigned arithmetic, where it wraps instead of overflowing. For
        // a magnitude of 2^63 it gives 2^63 again, which converts to INT64_MIN.
        const int64_t value =
            negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
        return Value(value);
    }

    std::optional<Value> readReal(const std::string& text) {
        // strtod needs a terminated string, which a view does not promise, so the trimmed text is
        // copied.
        const std::string number(trimmed(text));
        char* end = nullptr;
        const double value = std::strtod(number.c_str(), &end);
        // The end pointer must reach the end of the copy, so trailing characters as in "1.5px" are
        // refused. Empty text is tested apart, because there both pointers are equal although
        // nothing was parsed.
        if (number.empty() || end != number.c_str() + number.size())
            return refuse("<real> \"%s\" is not a number", text.c_str());
        return Value(value);
    }

    std::optional<Value> readArray(const pugi::xml_node& node, int depth) {
        Value array = Value::array();
        for (const pugi::xml_node& child : node.children()) {
            if (!acceptStructural(child, node)) return std::nullopt;
            if (child.type() != pugi::node_element) continue;
            auto element = read(child, depth + 1);
            if (!element) return std::nullopt;
            array.push(std::move(*element));
        }
        return array;
    }

    // Children must alternate between <key> and value. The optional key is the state: empty means
    // a key is expected next, set means its value is. Being an optional, it also tells an empty
    // key name from no key at all.
    std::optional<Value> readDict(const pugi::xml_node& node, int depth) {
        Value::Dictionary entries;
        std::unordered_map<std::string, size_t> positions;
        std::optional<std::string> key;
        for (const pugi::xml_node& child : node.children()) {
            if (!acceptStructural(child, node)) return std::nullopt;
            if (child.type() != pugi::node_element) continue;
            if (!key) {
                if (std::string_view(child.name()) != "key")
                    return refuse("<%s> where a <key> belongs in <dict>", child.name());
                key = keyOf(child);
                if (!key) return std::nullopt;
                continue;
            }
            auto value = read(child, depth + 1);
            if (!value) return std::nullopt;
            // A repeated key replaces the earlier value and keeps the first position; the index
            // keeps that a lookup, so a dictionary of many keys reads in linear time.
            const auto [found, isNew] = positions.try_emplace(*key, entries.size());
            // For the keys a, b, a the map holds a at 0 and b at 1; the third entry finds 0 and
            // overwrites the value there. try_emplace made its own copy of the key, so the
            // original can be moved into the entry.
            if (isNew) {
                entries.emplace_back(std::move(*key), std::move(*value));
            } else {
                entries[found->second].second = std::move(*value);
            }
            // A moved-from string still leaves the optional set, so without the reset the next
            // <key> would be read as a value.
            key.reset();
        }
        if (key) return refuse("<key>%s</key> without a value", key->c_str());
        return Value(std::move(entries));
    }

    // Containers hold elements, comments and blank text; anything else is malformed.
    bool acceptStructural(const pugi::xml_node& child, const pugi::xml_node& parent) {
        const pugi::xml_node_type type = child.type();
        if ((type == pugi::node_pcdata || type == pugi::node_cdata) && !isBlank(child.value())) {
            refuse("text inside <%s>", parent.name());
            return false;
        }
        return true;
    }

    // A reference, not a copy: the name given to the constructor must outlive the reader.
    const std::string& name_;
};

bool isXmlSafeText(std::string_view text) {
    // Control characters cannot appear in XML 1.0 and a CR would come back as LF; such strings
    // (and invalid UTF-8, which readers may reject) are stored as <data> instead.
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n') return false;
            if (c == 0x7f) return false;
            ++i;
            continue;
        }
        // The lead byte gives the length of the sequence: 0xC2 to 0xDF two bytes, 0xE0 to 0xEF
        // three, 0xF0 to 0xF4 four. Stray continuation bytes and 0xC0 or 0xC1 get 0 and are
        // refused, as is a sequence cut off by the end of the text.
        int length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 && c < 0xe0 ? 2 : 0;
        if (c >= 0xf5 || length == 0 || i + length > text.size()) return false;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

// Quotes are left as they are, because the result goes into element content and not into attribute
// values.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

void appendIndent(std::string& out, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
}

// Appends one element without leading indentation or a trailing newline; the caller supplies both.
// The depth is that of the line the element starts on, which the closing tag of a container needs
// in order to line up.
void appendValue(std::string& out, const Value& value, int depth) {
    switch (value.type()) {
    case Value::Type::Null:
        break;
    case Value::Type::Bool:
        out += value.asBool() ? "<true/>" : "<false/>";
        break;
    case Value::Type::Integer:
        out += "<integer>" + std::to_string(value.asInt()) + "</integer>";
        break;
    case Value::Type::Real: {
        const double real = value.asReal();
        char text[40];
        if (std::isnan(real)) {
            std::snprintf(text, sizeof text, "nan");
        } else if (std::isinf(real)) {
            std::snprintf(text, sizeof text, real > 0 ? "inf" : "-inf");
        } else {
            // 17 significant digits identify any double exactly. A whole number such as 1.0 is
            // printed as "1" but stays a real when read, since the element name decides the type.
            std::snprintf(text, sizeof text, "%.17g", real);
        }
        out += "<real>";
        out += text;
        out += "</real>";
        break;
    }
    case Value::Type::String:
        if (isXmlSafeText(value.asString())) {
            out += "<string>";
            appendEscaped(out, value.asString());
            out += "</string>";
        } else {
            // The reader decodes <data> into a string value, so these bytes come back with the
            // same type as well as the same content.
            out += "<data>" + encodeBase64(value.asString()) + "</data>";
        }
        break;
    case Value::Type::Array:
        if (value.size() == 0) {
            out += "<array/>";
            break;
        }
        out += "<array>\n";
        for (const Value& element : value.asArray()) {
            // Nulls are skipped before the indentation is written. An array of nothing but nulls
            // becomes an <array> holding only a newline, which reads back as empty.
            if (element.isNull()) {
                log("Plist: a null array element cannot be written; left out");
                continue;
            }
            appendIndent(out, depth + 1);
            appendValue(out, element, depth + 1);
            out += '\n';
        }
        appendIndent(out, depth);
        out += "</array>";
        break;
    case Value::Type::Dictionary:
        if (value.size() == 0) {
            out += "<dict/>";
            break;
        }
        out += "<dict>\n";
        for (const auto& [key, element] : value.asDictionary()) {
            const bool textKey = isXmlSafeText(key);
            if (element.isNull()) {
                // A key with control characters or odd bytes is logged as "?" so that it does not
                // reach the log raw.
                log("Plist: entry \"%s\" has a null value, which cannot be written; left out",
                    textKey ? key.c_str() : "?");
                continue;
            }
            appendIndent(out, depth + 1);
            if (textKey) {
                out += "<key>";
                appendEscaped(out, key);
            } else {
                // Control characters or bytes that are not UTF-8: kept, encoded, never dropped.
                out += "<key encoding=\"base64\">" + encodeBase64(key);
            }
            out += "</key>\n";
            appendIndent(out, depth + 1);
            appendValue(out, element, depth + 1);
            out += '\n';
        }
        appendIndent(out, depth);
        out += "</dict>";
        break;
    }
}

// Parses a number at the front of the view and advances the view past it and the whitespace around
// it. from_chars skips no whitespace itself, hence the trim first. Text after the number is left
// for the caller to judge.
std::optional<double> parseNumber(std::string_view& text) {
    text = trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    text = trimmed(text);
    return value;
}

bool consume(std::string_view& text, char c) {
    text = trimmed(text);
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// Takes one "{x,y}" off the front, leaving the rest in the view so that a rectangle can read two
// in a row. After a failure the view may be partly consumed and should be dropped.
std::optional<PlistPoint> parsePointFrom(std::string_view& text) {
    if (!consume(text, '{')) return std::nullopt;
    const auto x = parseNumber(text);
    if (!x || !consume(text, ',')) return std::nullopt;
    const auto y = parseNumber(text);
    if (!y || !consume(text, '}')) return std::nullopt;
    return PlistPoint{*x, *y};
}

} // namespace

std::optional<Value> parsePlist(std::string_view xml, const std::string& nameForLog) {
    pugi::xml_document document;
    // By default pugixml discards text nodes that are only whitespace. The extra flag keeps one
    // that is its parent's only child, so a <string> of blanks keeps its content.
    const pugi::xml_parse_result result = document.load_buffer(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    Reader reader(nameForLog);
    if (!result)
        return reader.refuse("malformed XML (%s at offset %lld)", result.description(),
                             static_cast<long long>(result.offset));
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "plist")
        return reader.refuse("root element <%s> is not <plist>", root.name());
    pugi::xml_node valueNode;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_pcdata && isBlank(child.value())) continue;
        // A second element fails here because valueNode is already set; text that is not blank
        // fails because it is no element.
        if (child.type() != pugi::node_element || valueNode)
            return reader.refuse("<plist> must hold exactly one value");
        valueNode = child;
    }
    if (!valueNode) return reader.refuse("<plist> holds no value");
    return reader.read(valueNode, 1);
}

std::optional<Value> readPlistFile(const std::string& name) {
    const auto bytes = FileUtils::instance().readFile(name);
    if (!bytes) {
        log("Plist %s: file not found", name.c_str());
        return std::nullopt;
    }
    return parsePlist(*bytes, name);
}

std::string writePlist(const Value& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    if (value.isNull()) {
        log("Plist: a null value cannot be written; an empty dictionary is written instead");
        out += "<dict/>";
    } else {
        appendValue(out, value, 0);
    }
    out += "\n</plist>\n";
    return out;
}

// For "{12, -3.5}" the point is 12 and -3.5. Anything but whitespace after the closing brace
// refuses the string.
std::optional<PlistPoint> parsePointString(std::string_view text) {
    auto point = parsePointFrom(text);
    if (!point || !trimmed(text).empty()) return std::nullopt;
    return point;
}

// Reads the origin and the size as two points: "{{2,3},{64,32}}" gives x 2, y 3, width 64 and
// height 32.
std::optional<PlistRect> parseRectString(std::string_view text) {
    if (!consume(text, '{')) return std::nullopt;
    const auto origin = parsePointFrom(text);
    if (!origin || !consume(text, ',')) return std::nullopt;
    const auto size = parsePointFrom(text);
    if (!size || !consume(text, '}') || !trimmed(text).empty()) return std::nullopt;
    return PlistRect{origin->x, origin->y, size->x, size->y};
}

} // namespace eng
