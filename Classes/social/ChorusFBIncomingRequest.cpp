// The incoming-request record and its stored texts.
//
// Texts are stored as the pieces of ";"-separated key/value lists. A ";" inside a message or a
// name would split it when read back, so a record holding one (or a "%") is written with those
// characters percent-encoded and a final "TEXT_ENCODING;percent;" pair; every other record is
// written exactly as before, and a record without that pair is read as it is.
#include "social/ChorusFBIncomingRequest.h"

#include <string_view>

#include "common/SettingsKeys.h"
#include "engine/io/Log.h"
#include "engine/io/Settings.h"
#include "social/ChorusTextParsers.h"

namespace {

// Keeps incoming requests in the settings store as three entries per request id: the data text,
// the dictionary text and the consumed flag. Saving decides once for the whole record whether its
// texts need encoding, and the mark for this is written in the data text alone. Loading therefore
// has to read the data text first, look for the mark, and only then decode both texts. Purging
// empties the texts but leaves the consumed flag set, so the id is still known as dealt with.
constexpr const char* kEncodingKey = "TEXT_ENCODING";
constexpr const char* kEncodingPercent = "percent";

bool needsEncoding(std::string_view text) {
    return text.find_first_of(";%") != std::string_view::npos;
}

// "%" has to be encoded along with ";": otherwise a message that really contains "%3B" would come
// back as ";". For example, "5%;" becomes "5%25%3B".
std::string encodePiece(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ';')
            out += "%3B";
        else if (c == '%')
            out += "%25";
        else
            out += c;
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string decodePiece(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a "%" followed by two hex digits is decoded; any other, such as the one ending
        // "5%", is copied as it stands.
        if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
            hexDigit(text[i + 2]) >= 0) {
            // For "%3B" this is 3 * 16 + 11 = 59, the code of ";".
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The stored pieces of a text, decoded when the record says it was written encoded.
std::vector<std::string> readPieces(const std::string& text, bool encoded) {
    // Splitting comes before decoding, because a decoded ";" would be taken for a separator.
    auto pieces = chorusTokenize(text, ";");
    if (encoded) {
        for (auto& piece : pieces)
            piece = decodePiece(piece);
    }
    return pieces;
}

bool markedEncoded(const std::vector<std::string>& pieces) {
    // Steps by two to compare keys with keys only, so a message whose text happens to be
    // "TEXT_ENCODING" is not taken for the mark.
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        if (pieces[i] == kEncodingKey && pieces[i + 1] == kEncodingPercent) return true;
    }
    return false;
}

std::string key(const eng::SettingKey& prefix, const std::string& requestId) {
    return settings_keys::requestKey(prefix, requestId);
}

} // namespace

eng::Ptr<ChorusFBIncomingRequest> ChorusFBIncomingRequest::create() {
    return eng::make<ChorusFBIncomingRequest>();
}

eng::Ptr<ChorusFBIncomingRequest> ChorusFBIncomingRequest::createForRequestID(const std::string& requestId) {
    auto request = create();
    request->requestID = requestId;
    auto& store = eng::Settings::instance();
    request->consumed = store.getBool(key(settings_keys::kRequestConsumedPrefix, requestId), false);

    const std::string dataText =
        store.getString(key(settings_keys::kIncomingRequestDataPrefix, requestId), "");
    // The mark is searched for in the raw pieces; neither its key nor its value contains a
    // character that encoding changes.
    const auto rawPieces = chorusTokenize(dataText, ";");
    const bool encoded = markedEncoded(rawPieces);
    const auto pieces = readPieces(dataText, encoded);
    for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
        // The mark is not a field of the request; setData would log it as an unrecognized key.
        if (encoded && pieces[i] == kEncodingKey) continue;
        request->setData(pieces[i], pieces[i + 1]);
    }
    // Not stored on its own: a saved record always has text, while an unknown or purged id gives
    // an empty one and so counts as not yet fetched.
    request->dataFetched = !dataText.empty();

    const std::string dictionaryText =
        store.getString(key(settings_keys::kDataDictionaryPrefix, requestId), "");
    // The dictionary text has no mark of its own, since any extra pair would look like game data;
    // the data text's mark covers it.
    const auto entries = readPieces(dictionaryText, encoded);
    // An odd number of pieces means a key without its value; the dictionary is then left unset
    // rather than filled in part.
    if (!entries.empty() && entries.size() % 2 == 0) {
        auto dictionary = ChorusTextDictionary::create();
        for (size_t i = 0; i + 1 < entries.size(); i += 2)
            dictionary->set(entries[i], entries[i + 1]);
        request->dataDictionary = dictionary;
    }
    return request;
}

// The sender and the dictionary are shared with the original, not duplicated, so a change made
// inside either one shows in both requests.
eng::Ptr<ChorusFBIncomingRequest> ChorusFBIncomingRequest::copy() const {
    auto other = create();
    other->receiverID = receiverID;
    other->sender = sender;
    other->requestID = requestID;
    other->message = message;
    other->consumed = consumed;
    other->dataDictionary = dataDictionary;
    return other;
}

// The sender's id and name arrive as separate pairs; whichever comes first creates the record and
// the other completes it.
ChorusFBFriend& ChorusFBIncomingRequest::ensureSender() {
    if (!sender) sender = ChorusFBFriend::create();
    return *sender;
}

void ChorusFBIncomingRequest::setSender(const std::string& id, const std::string& name) {
    // A new record replaces the old one instead of being edited, so a copy that shares the old
    // sender keeps it unchanged.
    sender = ChorusFBFriend::create();
    sender->setID(id);
    sender->setName(name);
}

void ChorusFBIncomingRequest::setData(const std::string& dataKey, const std::string& value) {
    if (dataKey == "REQUEST_TYPE") {
        const int type = chorusTextToInt(value);
        // A number outside the known types is ignored and the request keeps the type it had.
        if (type >= ChorusWrapper::FB_REQUEST::GIFT && type <= ChorusWrapper::FB_REQUEST::INVITE)
            requestType = static_cast<ChorusWrapper::FB_REQUEST::TYPE>(type);
    } else if (dataKey == "REQUEST_ID") {
        requestID = value;
    } else if (dataKey == "MESSAGE") {
        message = value;
    } else if (dataKey == "TO") {
        receiverID = value;
    } else if (dataKey == "SENDER_ID") {
        ensureSender().setID(value);
    } else if (dataKey == "SENDER_NAME") {
        ensureSender().setName(value);
    } else {
        eng::log("Unrecognized Key in ChorusFBIncomingRequest = %s", dataKey.c_str());
    }
}

void ChorusFBIncomingRequest::saveToUserDefaults() const {
    const std::string senderId = sender ? sender->getFBID() : std::string();
    const std::string senderName = sender ? sender->getName() : std::string();

    // One ";" or "%" anywhere, even in a dictionary value, switches encoding on for each text of
    // the record, because loading applies a single answer to all of them.
    bool encode = needsEncoding(receiverID) || needsEncoding(requestID) || needsEncoding(message) ||
                  needsEncoding(senderId) || needsEncoding(senderName);
    if (dataDictionary) {
        for (const auto& [entryKey, value] : dataDictionary->entries())
            encode = encode || needsEncoding(entryKey) || needsEncoding(value);
    }
    const auto piece = [encode](const std::string& text) { return encode ? encodePiece(text) : text; };

    // The type is a plain number and never needs encoding. With no special characters a record
    // starts like "REQUEST_TYPE;1;TO;42;".
    std::string data = "REQUEST_TYPE;" + std::to_string(static_cast<int>(requestType)) + ";";
    data += "TO;" + piece(receiverID) + ";";
    data += "REQUEST_ID;" + piece(requestID) + ";";
    data += "MESSAGE;" + piece(message) + ";";
    data += "SENDER_ID;" + piece(senderId) + ";";
    data += "SENDER_NAME;" + piece(senderName) + ";";
    if (encode) data += std::string(kEncodingKey) + ";" + kEncodingPercent + ";";

    std::string dictionary;
    if (dataDictionary) {
        for (const auto& [entryKey, value] : dataDictionary->entries())
            dictionary += piece(entryKey) + ";" + piece(value) + ";";
    }

    auto& store = eng::Settings::instance();
    store.setString(key(settings_keys::kIncomingRequestDataPrefix, requestID), data);
    store.setString(key(settings_keys::kDataDictionaryPrefix, requestID), dictionary);
    store.setBool(key(settings_keys::kRequestConsumedPrefix, requestID), consumed);
    store.flush();
}

// The consumed flag is written as true whatever this object's own flag says. Loading the same id
// later gives a request that is consumed, has no data and no dictionary.
void ChorusFBIncomingRequest::purgeFromUserDefault() const {
    auto& store = eng::Settings::instance();
    store.setString(key(settings_keys::kIncomingRequestDataPrefix, requestID), "");
    store.setString(key(settings_keys::kDataDictionaryPrefix, requestID), "");
    store.setBool(key(settings_keys::kRequestConsumedPrefix, requestID), true);
    store.flush();
}
