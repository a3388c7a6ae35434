// Textures (decoded pictures the renderers draw from) and the cache that loads them by file name,
// synchronously or on one worker thread. Main thread only, except the worker's decoding.
#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/io/Image.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace eng {

/// Pixels plus a slot where a renderer keeps its own copy (GPU texture, SDL texture).
class Texture : public Ref {
  public:
    /// A texture over decoded pixels; `name` is the file it came from (empty for generated ones).
    static Ptr<Texture> createFromImage(Image image, std::string name = {});
    /// A 1×1 fully transparent texture standing in for a picture that could not be loaded.
    static Ptr<Texture> createPlaceholder(std::string name);
    ~Texture() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    /// The size in pixels as a Size (one pixel is one design unit).
    Size pixelSize() const { return {static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight())}; }
    /// The pixels (rows from the top), kept for software renderers and uploads; decoded from the
    /// file again after releasePixels() (empty, with a log line, if that fails).
    const Image& image() const;
    /// Frees the pixels of a texture the cache loaded from a file, which can decode them again
    /// (a renderer that keeps its own copy calls this); false, keeping them, for any other.
    bool releasePixels();
    /// For a renderer copying the pixels into its own copy strip by strip and releasing them after:
    /// rows 0 to `row` - 1 are not read again, so their memory goes back to the system now and a
    /// big picture never exists twice over. The pixels count as released from here (the next
    /// image() decodes the file again). False, changing nothing, for a texture that cannot.
    bool discardRowsBefore(int row);
    /// False between releasePixels() and the next image(), and while it holds a reduced copy only.
    bool hasPixels() const { return !released_ && !reduced_; }
    /// In a window, the cache decodes big pictures straight to the window's scale: the texture
    /// then holds that smaller copy instead of its pixels (its size, and so its frames, stay the
    /// picture's own). A renderer uploading at the copy's size takes it; anyone else asking for
    /// image() gets the whole picture, decoded from the file again. Nullptr when it holds none.
    const Image* reducedCopy() const { return reduced_ && !released_ ? &image_ : nullptr; }
    /// Neither pixels nor a renderer's copy: the cache parked it (TextureCache::park).
    bool isParked() const { return released_ && rendererHandle == nullptr; }
    /// The file name it was loaded from, as given to the cache.
    const std::string& name() const { return name_; }
    /// True for the stand-in of a missing or broken picture.
    bool isPlaceholder() const { return placeholder_; }
    /// Swaps in new pixels and bumps version(), so renderers upload again.
    void replaceImage(Image image);
    /// Changes each time the pixels change; renderers compare it with what they uploaded.
    uint64_t version() const { return version_; }

    /// Renderer-owned: its handle, the version() it uploaded, and how to free the handle (called
    /// when the texture dies or the renderer calls releaseRendererHandle()).
    void* rendererHandle = nullptr;
    uint64_t rendererVersion = 0;
    std::function<void(void*)> rendererRelease;
    /// Renderer-owned: the bytes its copies take (for memory reports; 0 without a handle).
    size_t rendererBytes = 0;
    /// Frees the renderer's handle now (renderer shutdown) and clears the slot.
    void releaseRendererHandle();
    /// Visits every texture alive, e.g. so a renderer can drop its handles before it goes away.
    static void forEachLive(const std::function<void(Texture&)>& visit);

  private:
    friend class TextureCache;
    Texture(Image image, std::string name, bool placeholder);
    /// A picture from a file known by its size only, parked from the start.
    static Ptr<Texture> createParked(int width, int height, std::string name);
    /// A picture from a file held as a copy reduced from its width × height.
    static Ptr<Texture> createReduced(Image reduced, int width, int height, std::string name);
    /// Gives a parked texture its file's pixels back (decoded on the worker), or a copy of them
    /// reduced from `width` × `height`, unless they no longer fit its size; no new version: they
    /// are the pixels it had.
    void restorePixels(Image image, int width, int height);

    // Mutable so that image() can bring released pixels back.
    mutable Image image_;
    mutable bool released_ = false;
    mutable bool reduced_ = false; // image_ is a reduced copy (see reducedCopy())
    int width_ = 0;
    int height_ = 0;
    std::string name_;
    bool placeholder_ = false;
    bool fromFile_ = false; // loaded by the cache from name_, so it can be decoded again
    uint64_t version_ = 1;
};

/// Textures by file name (resolved through FileUtils). One, owned by the Director.
class TextureCache {
  public:
    using Completion = std::function<void(Texture*)>;

    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The director's cache.
    static TextureCache& instance();

    /// Loads (or finds) a texture now; nullptr and one log line naming the file when it is
    /// missing or cannot be decoded. A file still queued for the worker is taken off its queue
    /// (decoded once, here); its asynchronous completions still run inside a later tick.
    Ptr<Texture> load(const std::string& file);
    /// Cached → `done` runs at once inside this call. Otherwise the file is decoded on the worker
    /// and `done` runs on the main thread inside a later Director::tick. A missing or broken file
    /// logs one line and completes with a placeholder texture (never null, never cached), so a
    /// screen waiting for it does not wait forever.
    void loadAsync(const std::string& file, Completion done);
    /// The cached texture, or nullptr.
    Texture* find(const std::string& file) const;
    /// Drops a cached texture (sprites using it keep it alive).
    void remove(const std::string& file);
    /// Drops every cached texture; pending async loads still complete.
    void removeAll();
    /// Decodes every cached texture's file again (pixels changed on disk or the GPU lost them).
    void reloadAll();
    /// Runs the completions of finished async loads (posted to the director's main-thread queue,
    /// so they run inside a tick; calling it directly is harmless).
    void deliverCompleted();
    /// When on, asynchronous loads are decoded on the main thread inside the next tick instead of
    /// on the worker, so a run on the virtual clock sees the same events whatever the CPU speed
    /// (headless hosts, tests). Kept across reset().
    void setDeterministic(bool deterministic) { deterministic_ = deterministic; }
    bool isDeterministic() const { return deterministic_; }
    /// Forgets every asynchronous load not delivered yet: queued files are not decoded and their
    /// completions never run (a scene that asked for them is being replaced before they matter).
    /// Cached textures stay; a file the worker is decoding right now is still cached when done
    /// (parked, with parking on).
    void cancelPendingLoads();
    /// In a window the renderer holds what is drawn, so a picture that the running scene will not
    /// draw for a while need not sit in memory at all. With parking on (the window host turns it
    /// on), park() lets a cached picture's pixels and renderer copies go, keeping the texture (its
    /// size, frames and sprites); prepareAsync() decodes it again on the worker ahead of its use.
    /// A parked picture drawn before that decodes in the frame (a hitch, named in debug builds).
    /// Off (headless runs, tests), park() keeps everything as it is. Kept across reset().
    void setParking(bool on) { parking_ = on; }
    bool isParking() const { return parking_; }
    /// Parks a cached picture loaded from a file; false (and nothing changes) with parking off,
    /// for a picture not cached, not from a file, or on its way from the worker.
    bool park(const std::string& file);
    /// Brings a parked picture's pixels back: decoded on the worker, in a later tick (the file
    /// counts as pending until then). A picture not cached loads as loadAsync(file, {}) would; one
    /// with pixels or an upload stays as it is. load() and loadAsync() bring parked pictures back too.
    void prepareAsync(const std::string& file) { loadAsync(file, {}); }
    /// For a picture that would be parked as soon as it arrived: with parking on, the worker reads
    /// only its size and the picture is cached parked (its frames and sprites can be made; it is
    /// decoded when prepared, loaded or drawn); `done` runs as for loadAsync. With parking off, or
    /// when someone asks for its pixels before the worker gets to it, it is loadAsync.
    void loadParkedAsync(const std::string& file, Completion done);
    /// Forgets every texture and pending completion and waits for the worker (tests, reset).
    void reset();
    /// Number of cached textures.
    size_t size() const { return textures_.size(); }
    /// Files asked for with loadAsync whose completions have not run yet (several requests of
    /// one file count once); zero means every picture asked for has been delivered.
    size_t pendingCount() const { return waiting_.size(); }

  private:
    friend class Director;
    TextureCache();

    struct Job {
        std::string file;
        std::string path;
        bool sizeOnly = false;
        float scale = 1; // below one: decoded at the renderer's picture scale
    };
    struct Result {
        std::string file;
        Image image;
        std::string error;
        bool ok = false;
        bool sizeOnly = false;     // then the image stays empty and the size is below
        int width = 0, height = 0; // the picture's own size (the image may be reduced from it)
    };

    void workerLoop();
    // Hands a result to the main thread's next delivery.
    void deliverLater(Result result);
    void postDelivery();
    void startWorker();
    void stopWorker();
    void complete(const std::string& file, Texture* texture);
    bool takeOffQueue(const std::string& file);
    // Queues a load, or a size-only read, of a file nobody has asked for yet.
    void queue(const std::string& file, bool sizeOnly);
    // Reads what the job asks for (worker or deterministic delivery).
    static Result run(const Job& job);

    std::unordered_map<std::string, Ptr<Texture>> textures_;
    std::unordered_map<std::string, std::vector<Completion>> waiting_;
    std::vector<Job> mainThreadJobs_; // deterministic mode: decoded at the next delivery
    bool deterministic_ = false;
    bool parking_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::deque<Result> results_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace eng
