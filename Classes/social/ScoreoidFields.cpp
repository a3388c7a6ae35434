// Field texts of the leaderboard client: splitting, joining, and dropping empty form fields.
#include "engine/io/Log.h"
#include "social/ChorusTextParsers.h"
#include "social/Scoreoid.h"

// The splitter shared with the social-network link.
std::vector<std::string> Scoreoid::tokenizeStr(const std::string& text, const std::string& separator) {
    return chorusTokenize(text, separator);
}

std::vector<std::string> Scoreoid::getArrayFromString(const std::string& text) {
    return ::getArrayFromString(text);
}

std::string Scoreoid::buildStringFromArray(const std::vector<std::string>& list) {
    std::string joined;
    for (size_t i = 0; i < list.size(); ++i) {
        const size_t grown = joined.size() + (i > 0 ? 1 : 0) + list[i].size();
        if (grown > kMaxJoinedLength) {
            // A cut piece would store a wrong score; the pieces that fit are kept whole.
            eng::log("SCOREOID list too long: %zu of %zu pieces kept", i, list.size());
            break;
        }
        if (i > 0) joined += ',';
        joined += list[i];
    }
    return joined;
}

std::string Scoreoid::buildStringFromArray(const std::optional<std::vector<std::string>>& list) {
    return list ? buildStringFromArray(*list) : std::string();
}

namespace {

// A field as the log may show it: a password's value is never written out.
std::string shownPiece(const std::string& piece) {
    static const std::string kPassword = "password=";
    return piece.rfind(kPassword, 0) == 0 && piece.size() > kPassword.size() ? kPassword + "***" : piece;
}

// The fields as the log may show them.
std::string withoutSecrets(const std::string& fields) {
    std::string shown;
    for (const std::string& piece : Scoreoid::tokenizeStr(fields, "&")) {
        if (!shown.empty()) shown += '&';
        shown += shownPiece(piece);
    }
    return shown;
}

} // namespace

std::string Scoreoid::removeEmptyFields(const std::string& fields, const std::string& separator) {
    eng::log("------ SCOREOID REMOVE EMPTY FIELDS ---- %s", withoutSecrets(fields).c_str());
    std::string kept;
    // The log's copy of `kept` grows with it, so a long list costs one pass, not one per field.
    std::string shownKept;
    for (const std::string& piece : tokenizeStr(fields, separator)) {
        if (piece.empty() || piece.back() == '=') continue;
        if (!kept.empty()) {
            kept += '&';
            shownKept += '&';
        }
        kept += piece;
        shownKept += withoutSecrets(piece);
        eng::log("FIELD:%s", shownKept.c_str());
    }
    return kept;
}
