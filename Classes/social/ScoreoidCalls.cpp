// Filling fields templates with encoded form values.
#include "social/ScoreoidCalls.h"

#include <cassert>

#include "engine/io/Http.h"

ScoreoidFormValue::ScoreoidFormValue(std::string_view text) : encoded_(eng::percentEncode(text)) {}

ScoreoidFormValue::ScoreoidFormValue(const ScoreoidFields& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string name = eng::percentEncode(fields[i].name);
        std::string value = eng::percentEncode(fields[i].value);
        if (i == 0) {
            // The first pair is the value of the template's own field ("fields=current_level=3"),
            // which the service reads as a form of its own: encoded once for that inner form and
            // once for the body, it comes back whole. Ordinary text is the same either way.
            name = eng::percentEncode(name);
            value = eng::percentEncode(value);
        } else {
            encoded_ += '&';
        }
        encoded_ += name + '=' + value;
    }
}

std::string fillFieldsTemplate(std::string_view fieldsTemplate,
                               std::initializer_list<ScoreoidFormValue> values) {
    std::string filled;
    const ScoreoidFormValue* next = values.begin();
    size_t at = 0;
    while (true) {
        const size_t slot = fieldsTemplate.find("%s", at);
        if (slot == std::string_view::npos) break;
        assert(next != values.end() && "a fields template has more slots than values");
        filled.append(fieldsTemplate.substr(at, slot - at));
        if (next != values.end()) filled += (next++)->encoded();
        at = slot + 2;
    }
    assert(next == values.end() && "a fields template has fewer slots than values");
    filled.append(fieldsTemplate.substr(at));
    return filled;
}
