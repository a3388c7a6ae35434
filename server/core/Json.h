// A small JSON writer over rapidjson's: every answer of the server is written through it, so every
// text is escaped the same way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace lumora::server {

class JsonWriter {
  public:
    JsonWriter() : writer_(buffer_) {}
    void beginObject() { writer_.StartObject(); }
    void endObject() { writer_.EndObject(); }
    void beginArray() { writer_.StartArray(); }
    void endArray() { writer_.EndArray(); }
    void key(std::string_view name) {
        writer_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    }
    void string(std::string_view text) {
        writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    void integer(int64_t value) { writer_.Int64(value); }
    void number(double value) { writer_.Double(value); }
    void null() { writer_.Null(); }
    std::string take() { return std::string(buffer_.GetString(), buffer_.GetSize()); }

  private:
    rapidjson::StringBuffer buffer_;
    rapidjson::Writer<rapidjson::StringBuffer> writer_;
};

// {"<name>": "<text>"}: the one-member answers (errors, successes).
std::string jsonMember(std::string_view name, std::string_view text);

} // namespace lumora::server
