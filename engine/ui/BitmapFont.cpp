// BMFont text parsing: each line is a tag followed by key=value pairs, values optionally quoted.
#include "engine/ui/BitmapFont.h"

#include "engine/io/Log.h"

#include <algorithm>
#include <charconv>

namespace eng {

namespace {

// A generous cap: real fonts have a handful of pages; a huge id is a damaged file.
constexpr int kMaxPages = 64;

struct Line {
    std::string_view tag;
    std::vector<std::pair<std::string_view, std::string_view>> fields;

    std::string_view get(std::string_view key) const {
        for (const auto& [k, v] : fields) {
            if (k == key) {
                return v;
            }
        }
        return {};
    }
    int number(std::string_view key, int fallback = 0) const {
        const std::string_view text = get(key);
        int value = fallback;
        if (!text.empty()) {
            const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
            if (result.ec != std::errc()) {
                value = fallback;
            }
        }
        return value;
    }
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

Line splitLine(std::string_view text) {
    Line line;
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < text.size() && isSpace(text[i])) {
            ++i;
        }
    };
    skipSpaces();
    const size_t tagStart = i;
    while (i < text.size() && !isSpace(text[i])) {
        ++i;
    }
    line.tag = text.substr(tagStart, i - tagStart);
    while (i < text.size()) {
        skipSpaces();
        const size_t keyStart = i;
        while (i < text.size() && text[i] != '=' && !isSpace(text[i])) {
            ++i;
        }
        const std::string_view key = text.substr(keyStart, i - keyStart);
        if (i >= text.size() || text[i] != '=') {
            continue;
        }
        ++i;
        std::string_view value;
        if (i < text.size() && text[i] == '"') {
            const size_t valueStart = ++i;
            while (i < text.size() && text[i] != '"') {
                ++i;
            }
            value = text.substr(valueStart, i - valueStart);
            if (i < text.size()) {
                ++i;
            }
        } else {
            const size_t valueStart = i;
            while (i < text.size() && !isSpace(text[i])) {
                ++i;
            }
            value = text.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) {
            line.fields.emplace_back(key, value);
        }
    }
    return line;
}

uint64_t pairKey(uint32_t first, uint32_t second) {
    return (uint64_t{first} << 32) | second;
}

} // namespace

std::vector<uint32_t> decodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool valid = i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (next & 0x3F);
            }
        }
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::optional<BitmapFontData> BitmapFontData::parse(std::string_view text, const std::string& nameForLog) {
    BitmapFontData font;
    bool sawCommon = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const Line line = splitLine(text.substr(start, end - start));
        start = end + 1;
        if (line.tag == "common") {
            font.lineHeight_ = std::max(0, line.number("lineHeight"));
            font.base_ = line.number("base");
            sawCommon = true;
        } else if (line.tag == "page") {
            const int id = line.number("id", -1);
            const std::string_view file = line.get("file");
            if (id < 0 || id >= kMaxPages || file.empty()) {
                log("BitmapFont: \"%s\" has a bad page line", nameForLog.c_str());
                return std::nullopt;
            }
            if (font.pages_.size() <= static_cast<size_t>(id)) {
                font.pages_.resize(static_cast<size_t>(id) + 1);
            }
            font.pages_[static_cast<size_t>(id)] = std::string(file);
        } else if (line.tag == "char") {
            const int id = line.number("id", -1);
            BitmapGlyph glyph;
            glyph.x = line.number("x");
            glyph.y = line.number("y");
            glyph.width = line.number("width");
            glyph.height = line.number("height");
            glyph.xOffset = line.number("xoffset");
            glyph.yOffset = line.number("yoffset");
            glyph.xAdvance = line.number("xadvance");
            glyph.page = line.number("page");
            // A glyph with a nonsense box is dropped alone; the rest of the font stays usable.
            if (id < 0 || glyph.x < 0 || glyph.y < 0 || glyph.width < 0 || glyph.height < 0 ||
                glyph.page < 0 || glyph.page >= kMaxPages) {
                continue;
            }
            font.glyphs_[static_cast<uint32_t>(id)] = glyph;
        } else if (line.tag == "kerning") {
            const int first = line.number("first", -1);
            const int second = line.number("second", -1);
            if (first >= 0 && second >= 0) {
                font.kernings_[pairKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] =
                    line.number("amount");
            }
        }
    }
    const bool pagesComplete =
        !font.pages_.empty() &&
        std::none_of(font.pages_.begin(), font.pages_.end(), [](const std::string& p) { return p.empty(); });
    if (!sawCommon || !pagesComplete) {
        log("BitmapFont: \"%s\" is not a BMFont text file", nameForLog.c_str());
        return std::nullopt;
    }
    // Glyphs on pages the file never declared cannot be drawn.
    std::erase_if(font.glyphs_, [&](const auto& entry) {
        return static_cast<size_t>(entry.second.page) >= font.pages_.size();
    });
    return font;
}

const BitmapGlyph* BitmapFontData::glyph(uint32_t codePoint) const {
    const auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFontData::kerning(uint32_t first, uint32_t second) const {
    const auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

BitmapLayout BitmapFontData::layout(std::string_view utf8) const {
    BitmapLayout result;
    const std::vector<uint32_t> codes = decodeUtf8(utf8);
    // First pass in y-down text space (line tops), flipped once the block height is known.
    struct Pending {
        PlacedGlyph glyph;
        float top;
    };
    std::vector<Pending> pending;
    int lines = 1;
    float pen = 0;
    float lineTop = 0;
    uint32_t previous = 0;
    bool hasPrevious = false;
    for (const uint32_t code : codes) {
        if (code == '\n') {
            result.width = std::max(result.width, pen);
            pen = 0;
            lineTop += static_cast<float>(lineHeight_);
            ++lines;
            hasPrevious = false;
            continue;
        }
        const BitmapGlyph* g = glyph(code);
        if (g == nullptr) {
            continue;
        }
        if (hasPrevious) {
            pen += static_cast<float>(kerning(previous, code));
        }
        if (g->width > 0 && g->height > 0) {
            Pending p;
            p.glyph.page = g->page;
            p.glyph.sourceX = g->x;
            p.glyph.sourceY = g->y;
            p.glyph.sourceWidth = g->width;
            p.glyph.sourceHeight = g->height;
            p.glyph.left = pen + static_cast<float>(g->xOffset);
            p.glyph.width = static_cast<float>(g->width);
            p.glyph.height = static_cast<float>(g->height);
            p.top = lineTop + static_cast<float>(g->yOffset);
            pending.push_back(p);
        }
        pen += static_cast<float>(g->xAdvance);
        previous = code;
        hasPrevious = true;
    }
    result.width = std::max(result.width, pen);
    // In floating point: a hostile lineHeight times the line count overflows an int.
    result.height = static_cast<float>(lineHeight_) * static_cast<float>(lines);
    result.glyphs.reserve(pending.size());
    for (Pending& p : pending) {
        p.glyph.bottom = result.height - p.top - p.glyph.height;
        result.glyphs.push_back(p.glyph);
    }
    return result;
}

} // namespace eng
