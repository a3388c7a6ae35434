// Filling fields templates with encoded form values.
#include "social/ScoreoidCalls.h"

#include <cassert>

#include "engine/io/Http.h"

ScoreoidFormValue::ScoreoidFormValue(std::string_view text) : encoded_(eng::percentEncode(text)) {}

ScoreoidFormValue::ScoreoidFormValue(const ScoreoidFields& fields) {
    for (const ScoreoidField& field : fields) {
        if (!encoded_.empty()) encoded_ += '&';
        encoded_ += eng::percentEncode(field.name) + '=' + eng::percentEncode(field.value);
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
