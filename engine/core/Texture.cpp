// Texture and TextureCache. The worker only reads files and decodes pixels; every Texture object
// is created on the main thread, because reference counts are not atomic.
#include "engine/core/Texture.h"

#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/FreedMemory.h"
#include "engine/io/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScaledDecode.h"

#include <algorithm>
#include <unordered_set>

namespace eng {

namespace {

// Never destroyed: textures held by other static caches die at exit after this would have.
std::unordered_set<Texture*>& liveTextures() {
    static auto* live = new std::unordered_set<Texture*>();
    return *live;
}

// Debug builds name every picture decoded on the main thread inside a frame: each one is a
// hitch that a preload (the loading scene's, or a scene's set-up) should have taken.
void noteDecodeInFrame(const std::string& file) {
#ifndef NDEBUG
    if (Director::instance().isInTick()) log("TextureCache: \"%s\" decoded inside a frame", file.c_str());
#else
    (void)file;
#endif
}

} // namespace

Texture::Texture(Image image, std::string name, bool placeholder)
    : image_(std::move(image)), width_(image_.width()), height_(image_.height()), name_(std::move(name)),
      placeholder_(placeholder) {
    liveTextures().insert(this);
}

Texture::~Texture() {
    releaseRendererHandle();
    liveTextures().erase(this);
}

Ptr<Texture> Texture::createFromImage(Image image, std::string name) {
    if (image.empty()) {
        return createPlaceholder(std::move(name));
    }
    return Ptr<Texture>(new Texture(std::move(image), std::move(name), false));
}

Ptr<Texture> Texture::createParked(int width, int height, std::string name) {
    Ptr<Texture> texture(new Texture(Image(), std::move(name), false));
    texture->width_ = width;
    texture->height_ = height;
    texture->released_ = true;
    texture->fromFile_ = true;
    return texture;
}

Ptr<Texture> Texture::createReduced(Image reduced, int width, int height, std::string name) {
    Ptr<Texture> texture(new Texture(std::move(reduced), std::move(name), false));
    texture->width_ = width;
    texture->height_ = height;
    texture->reduced_ = true;
    texture->fromFile_ = true;
    return texture;
}

Ptr<Texture> Texture::createPlaceholder(std::string name) {
    return Ptr<Texture>(new Texture(Image(1, 1, 0), std::move(name), true));
}

void Texture::replaceImage(Image image) {
    image_ = std::move(image);
    released_ = false;
    reduced_ = false;
    width_ = image_.width();
    height_ = image_.height();
    ++version_;
}

const Image& Texture::image() const {
    if (!released_ && !reduced_) {
        return image_;
    }
    released_ = false;
    reduced_ = false;
    noteDecodeInFrame(name_);
    const std::string path = FileUtils::instance().fullPathForFilename(name_);
    std::string error = "not found";
    if (path.empty() || !image_.decodeFile(path, &error)) {
        log("Texture: cannot decode \"%s\" again (%s); it has no pixels now", name_.c_str(), error.c_str());
        image_.clear();
    } else if (image_.width() != width_ || image_.height() != height_) {
        // The file changed under us; pixels of another size would not match the texture's frames.
        log("Texture: \"%s\" changed size on disk; it has no pixels now", name_.c_str());
        image_.clear();
    }
    return image_;
}

void Texture::restorePixels(Image image, int width, int height) {
    if (!released_ || width != width_ || height != height_) return;
    reduced_ = image.width() != width || image.height() != height;
    image_ = std::move(image);
    released_ = false;
}

bool Texture::releasePixels() {
    if (!fromFile_ || placeholder_) {
        return false;
    }
    image_.clear();
    released_ = true;
    reduced_ = false;
    return true;
}

bool Texture::discardRowsBefore(int row) {
    if (!fromFile_ || placeholder_ || image_.empty()) return false;
    // In the rows of what it holds, the whole picture or its reduced copy.
    const size_t rowBytes = static_cast<size_t>(image_.width()) * (image_.isIndexed() ? 1 : 4);
    const size_t rows = static_cast<size_t>(std::clamp(row, 0, image_.height()));
    // The bytes stay allocated (the caller may still be reading the rows after `row`).
    auto& pixels = const_cast<std::vector<uint8_t>&>(image_.pixels());
    returnPagesOf(pixels.data(), std::min(pixels.size(), rows * rowBytes));
    released_ = true;
    return true;
}

void Texture::releaseRendererHandle() {
    if (rendererHandle != nullptr && rendererRelease) {
        rendererRelease(rendererHandle);
    }
    rendererHandle = nullptr;
    rendererVersion = 0;
    rendererBytes = 0;
}

void Texture::forEachLive(const std::function<void(Texture&)>& visit) {
    // A copy: the visitor may let textures die.
    const std::vector<Texture*> snapshot(liveTextures().begin(), liveTextures().end());
    for (Texture* texture : snapshot) {
        if (liveTextures().count(texture) != 0) {
            visit(*texture);
        }
    }
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    stopWorker();
}

TextureCache& Director::textureCache() {
    static TextureCache* cache = [this] {
        // Never destroyed: the worker is stopped by reset() and, at exit, simply abandoned with
        // the process rather than joined from a static destructor.
        auto* created = new TextureCache();
        addResetHook([created] { created->reset(); });
        return created;
    }();
    return *cache;
}

TextureCache& TextureCache::instance() {
    return Director::instance().textureCache();
}

Ptr<Texture> TextureCache::load(const std::string& file) {
    if (Texture* cached = find(file)) {
        // A parked picture is decoded now, as a first load would be; a decode of it on its way
        // from the worker then finds it with pixels and changes nothing.
        if (cached->isParked()) {
            cached->image();
            // Its waiters still complete at the next delivery, with this texture.
            if (waiting_.count(file) != 0 && takeOffQueue(file)) deliverLater(Result{file, {}, {}, false});
        }
        return Ptr<Texture>(cached);
    }
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        log("TextureCache: image \"%s\" not found", file.c_str());
        return nullptr;
    }
    noteDecodeInFrame(file);
    // Decoded once: here, not a second time on the worker.
    const bool queued = waiting_.count(file) != 0 && takeOffQueue(file);
    Image image;
    std::string error;
    const bool decoded = image.decodeFile(path, &error);
    // Its completions run at the next delivery, with this texture (or a placeholder).
    if (queued) deliverLater(Result{file, {}, error, false});
    if (!decoded) {
        log("TextureCache: cannot load \"%s\" (%s)", file.c_str(), error.c_str());
        return nullptr;
    }
    Ptr<Texture> texture = Texture::createFromImage(std::move(image), file);
    texture->fromFile_ = true;
    textures_[file] = texture;
    return texture;
}

bool TextureCache::takeOffQueue(const std::string& file) {
    const auto sameFile = [&](const Job& job) { return job.file == file; };
    std::lock_guard<std::mutex> lock(mutex_);
    // False when the worker is decoding it or done with it: delivered as usual.
    return std::erase_if(jobs_, sameFile) + std::erase_if(mainThreadJobs_, sameFile) > 0;
}

void TextureCache::loadAsync(const std::string& file, Completion done) {
    if (Texture* cached = find(file); cached && !cached->isParked()) {
        if (done) {
            done(cached);
        }
        return;
    }
    auto [entry, first] = waiting_.try_emplace(file);
    entry->second.push_back(std::move(done));
    if (!first) {
        // Already on its way (this caller rides along): with its pixels, should it have been a
        // size-only read that has not started yet.
        const auto sameFile = [&](Job& job) {
            if (job.file == file) job.sizeOnly = false;
        };
        std::ranges::for_each(mainThreadJobs_, sameFile);
        std::lock_guard<std::mutex> lock(mutex_);
        std::ranges::for_each(jobs_, sameFile);
        return;
    }
    queue(file, false);
}

void TextureCache::loadParkedAsync(const std::string& file, Completion done) {
    if (!parking_) {
        loadAsync(file, std::move(done));
        return;
    }
    if (Texture* cached = find(file)) {
        if (done) done(cached);
        return;
    }
    auto [entry, first] = waiting_.try_emplace(file);
    entry->second.push_back(std::move(done));
    if (first) queue(file, true);
}

void TextureCache::queue(const std::string& file, bool sizeOnly) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    // Decoded at the scale the renderer will upload it at, when that is smaller.
    const Renderer* renderer = Director::instance().renderer();
    const float scale = renderer ? renderer->pictureScale() : 1;
    if (deterministic_) {
        mainThreadJobs_.push_back(Job{file, path, sizeOnly, scale});
        postDelivery();
        return;
    }
    if (path.empty()) {
        deliverLater(Result{file, {}, "not found", false});
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(Job{file, path, sizeOnly, scale});
    if (!worker_.joinable()) {
        stopping_ = false;
        worker_ = std::thread([this] { workerLoop(); });
    }
    wake_.notify_one();
}

TextureCache::Result TextureCache::run(const Job& job) {
    Result result;
    result.file = job.file;
    result.sizeOnly = job.sizeOnly;
    if (job.path.empty()) {
        result.error = "not found";
    } else if (job.sizeOnly) {
        result.ok = Image::readSize(job.path, result.width, result.height, &result.error);
    } else if (job.scale < 1) {
        result.ok =
            decodeAtScale(job.path, job.scale, result.image, result.width, result.height, result.error);
    } else {
        result.ok = result.image.decodeFile(job.path, &result.error);
        result.width = result.image.width();
        result.height = result.image.height();
    }
    return result;
}

void TextureCache::workerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        deliverLater(run(job));
        lock.lock();
    }
}

void TextureCache::deliverLater(Result result) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        results_.push_back(std::move(result));
    }
    postDelivery();
}

void TextureCache::postDelivery() {
    // Only the director's cache exists (the constructor is private), so the posted work can
    // reach it through the director without holding a pointer that could dangle.
    Director::instance().postToMainThread([] { TextureCache::instance().deliverCompleted(); });
}

void TextureCache::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

void TextureCache::deliverCompleted() {
    std::deque<Result> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        finished.swap(results_);
    }
    std::vector<Job> local;
    local.swap(mainThreadJobs_);
    for (const Job& job : local)
        finished.push_back(run(job));
    for (Result& result : finished) {
        Ptr<Texture> texture;
        if (Texture* cached = find(result.file)) {
            texture = cached; // a synchronous load got there first, or it was parked
            if (result.ok && !result.sizeOnly && cached->isParked())
                cached->restorePixels(std::move(result.image), result.width, result.height);
        } else if (result.ok && result.sizeOnly) {
            texture = Texture::createParked(result.width, result.height, result.file);
            textures_[result.file] = texture;
        } else if (result.ok) {
            const bool reduced =
                result.image.width() != result.width || result.image.height() != result.height;
            texture = reduced ? Texture::createReduced(std::move(result.image), result.width, result.height,
                                                       result.file)
                              : Texture::createFromImage(std::move(result.image), result.file);
            texture->fromFile_ = true;
            textures_[result.file] = texture;
            // Decoded while its loads were cancelled: nobody waits for it, so with parking on it
            // waits on disk like any picture not needed yet.
            if (parking_ && waiting_.count(result.file) == 0) texture->releasePixels();
        } else {
            log("TextureCache: cannot load \"%s\" (%s), using a placeholder", result.file.c_str(),
                result.error.c_str());
            texture = Texture::createPlaceholder(result.file);
        }
        complete(result.file, texture.get());
    }
}

void TextureCache::complete(const std::string& file, Texture* texture) {
    const auto it = waiting_.find(file);
    if (it == waiting_.end()) {
        return;
    }
    // Taken out first: a completion may ask for more textures.
    std::vector<Completion> callbacks = std::move(it->second);
    waiting_.erase(it);
    Ptr<Texture> keepAlive(texture);
    for (Completion& callback : callbacks) {
        if (callback) {
            callback(texture);
        }
    }
}

bool TextureCache::park(const std::string& file) {
    Texture* texture = find(file);
    if (!parking_ || !texture || !texture->fromFile_ || texture->isPlaceholder() ||
        waiting_.count(file) != 0) {
        return false;
    }
    texture->releaseRendererHandle();
    texture->releasePixels();
    return true;
}

Texture* TextureCache::find(const std::string& file) const {
    const auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::remove(const std::string& file) {
    textures_.erase(file);
}

void TextureCache::removeAll() {
    textures_.clear();
}

void TextureCache::reloadAll() {
    for (auto& [file, texture] : textures_) {
        const std::string path = FileUtils::instance().fullPathForFilename(file);
        Image image;
        std::string error;
        if (path.empty() || !image.decodeFile(path, &error)) {
            log("TextureCache: cannot reload \"%s\", keeping the old pixels", file.c_str());
            continue;
        }
        texture->replaceImage(std::move(image));
    }
}

void TextureCache::cancelPendingLoads() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.clear();
        results_.clear();
    }
    mainThreadJobs_.clear();
    waiting_.clear();
}

void TextureCache::reset() {
    stopWorker();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.clear();
        results_.clear();
    }
    mainThreadJobs_.clear();
    waiting_.clear();
    textures_.clear();
}

} // namespace eng
