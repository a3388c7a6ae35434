// Profile pictures: fetched from the picture endpoint over the engine's HTTP client, stored as
// files in the writable directory and reported to the delegate by path. Ids come from outside,
// so they are percent-encoded in the URL and mapped to a reversible safe form in file names.
#include "social/Chorus.h"

#include <filesystem>

#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"
#include "engine/io/Log.h"
#include "social/ChorusCallbacks.h"
#include "social/ChorusSettings.h"

namespace {

// Longest cache file name made from an id (file systems allow 255 bytes; the size suffix and
// the extension need the rest).
constexpr size_t kMaxEncodedId = 200;

bool keptInFileName(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The id as one path segment: percent-encoded, dots included, so "." and ".." stay an id and
// never become a step in the path.
std::string pathSegment(const std::string& id) {
    std::string encoded = eng::percentEncode(id);
    std::string out;
    for (const char c : encoded) {
        if (c == '.')
            out += "%2E";
        else
            out += c;
    }
    return out;
}

std::string pictureURL(const std::string& id, const std::string& query) {
    return chorus_settings::pictureEndpointURL() + "/" + pathSegment(id) + "/picture?" + query;
}

// The id's cache name; false (logged) when the id is too long to make one.
bool cacheNameIfFits(const std::string& id, std::string& name) {
    name = Chorus::cacheNameForID(id);
    if (!name.empty() || id.empty()) return true;
    eng::log("Chorus: profile picture id too long (%zu bytes); not fetched", id.size());
    return false;
}

} // namespace

const char* Chorus::pictureSizeName(int size) {
    switch (size) {
    case ChorusWrapper::FBUSER::SMALL:
        return "small";
    case ChorusWrapper::FBUSER::NORMAL:
        return "normal";
    case ChorusWrapper::FBUSER::LARGE:
        return "large";
    default:
        return "square";
    }
}

std::string Chorus::cacheNameForID(std::string_view id) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : id) {
        const auto byte = static_cast<unsigned char>(c);
        if (keptInFileName(byte)) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0f];
        }
        if (out.size() > kMaxEncodedId) return {};
    }
    return out;
}

void Chorus::getProfilePicForID(const std::string& id, bool avatar, bool force) {
    getProfilePicForID(id, avatar, ChorusWrapper::FBUSER::SQUARE, force);
}

void Chorus::getProfilePicForID(const std::string& id, bool avatar, PROFILE_PIC_TYPE size, bool force) {
    const std::string name = pictureSizeName(size);
    std::string safeId;
    if (!cacheNameIfFits(id, safeId)) return;
    downloadPhoto(pictureURL(id, "type=" + name), safeId + "_" + name + ".jpg", avatar, force);
}

void Chorus::getProfilePicForID(const std::string& id, bool avatar, int width, int height, bool force) {
    std::string safeId;
    if (!cacheNameIfFits(id, safeId)) return;
    const std::string size = std::to_string(width) + "_" + std::to_string(height);
    downloadPhoto(pictureURL(id, "width=" + std::to_string(width) + "&height=" + std::to_string(height)),
                  safeId + "_" + size + ".jpg", avatar, force);
}

void Chorus::downloadPhoto(const std::string& url, const std::string& fileName, bool avatar, bool force) {
    // The name becomes a path: it must stay one plain entry of the writable directory.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName == "." || fileName == "..") {
        eng::log("Chorus: refused picture file name \"%s\"", fileName.c_str());
        return;
    }
    if (!force) {
        const std::string fullPath = eng::FileUtils::instance().writableDirectory() + "/" + fileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(fullPath, error)) {
            (avatar ? nativeUserAvatarCallback : nativeUserPhotoCallback)(fullPath.c_str());
            return;
        }
    }
    eng::log("Starting download....");
    eng::HttpRequest request;
    request.method = eng::HttpMethod::Get;
    request.url = url;
    request.tag = fileName;
    request.callback = [this, avatar](const eng::HttpResponse& response) {
        if (avatar)
            onAvatarHttpRequestCompleted(response);
        else
            onHttpRequestCompleted(response);
    };
    eng::HttpClient::instance().send(std::move(request));
}

void Chorus::onAvatarHttpRequestCompleted(const eng::HttpResponse& response) {
    onPictureCompleted(response, true);
}

void Chorus::onHttpRequestCompleted(const eng::HttpResponse& response) {
    onPictureCompleted(response, false);
}

void Chorus::onPictureCompleted(const eng::HttpResponse& response, bool avatar) {
    if (!response.tag.empty()) eng::log("%s completed", response.tag.c_str());
    eng::log("response code: %ld", response.code);
    if (!response.succeeded) {
        eng::log("response failed");
        eng::log("error buffer: %s", response.error.c_str());
        return;
    }
    eng::Image image;
    if (!image.decodeMemory(response.body.data(), response.body.size(), response.tag)) return;
    const std::string& fileName = response.tag;
    if (fileName.empty() || fileName.find('/') != std::string::npos) return;
    const std::string fullPath = eng::FileUtils::instance().writableDirectory() + "/" + fileName;
    const bool png = fullPath.size() >= 4 && fullPath.compare(fullPath.size() - 4, 4, ".png") == 0;
    // Written whole or not at all: a cached file is trusted on every later run.
    const auto bytes = png ? image.encodePng(false) : image.encodeJpeg();
    if (bytes.empty() ||
        !eng::FileUtils::writeFileAtomically(
            fullPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
        return;
    (avatar ? nativeUserAvatarCallback : nativeUserPhotoCallback)(fullPath.c_str());
}

eng::Ptr<eng::Texture> Chorus::generateTexture(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        eng::log("File not found");
        return nullptr;
    }
    const auto bytes = eng::FileUtils::readFileAtPath(path);
    eng::Image image;
    if (!bytes || bytes->empty() || !image.decodeMemory(bytes->data(), bytes->size(), path)) {
        eng::log("Cannot load data for user profile picture.");
        return nullptr;
    }
    return eng::Texture::createFromImage(std::move(image), path);
}

eng::Ptr<eng::Sprite> Chorus::generateSprite(const std::string& path) {
    auto texture = generateTexture(path);
    if (!texture) return nullptr;
    return eng::Sprite::createFromTexture(texture);
}
