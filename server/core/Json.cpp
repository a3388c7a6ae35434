// One-member JSON answers.
#include "core/Json.h"

namespace lumora::server {

// `take` has to come after `endObject`, or the text would lack its closing brace.
std::string jsonMember(std::string_view name, std::string_view text) {
    JsonWriter json;
    json.beginObject();
    json.key(name);
    json.string(text);
    json.endObject();
    return json.take();
}

} // namespace lumora::server
