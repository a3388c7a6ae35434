// The director: scene changes at safe points, the tick order, the design resolution and the
// hand-over of work from other threads.
#include "engine/core/Director.h"

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/io/Http.h"
#include "engine/io/Log.h"
#include "engine/render/RenderWalk.h"

#include <cmath>

namespace eng {
namespace {

void collectBackKeyLayers(Node* node, std::vector<Ptr<Layer>>& out) {
    if (auto* layer = dynamic_cast<Layer*>(node); layer && layer->isBackKeyEnabled()) out.emplace_back(layer);
    for (const Ptr<Node>& child : node->children())
        collectBackKeyLayers(child.get(), out);
}

} // namespace

Director& Director::instance() {
    // Never destroyed: nodes may outlive static destruction order, and their destructors
    // reach the director's managers.
    static Director* director = new Director();
    return *director;
}

Director::Director() {
    updateViewport();
}

void Director::runScene(Ptr<Scene> scene) {
    if (!scene) {
        log("Director::runScene: null scene ignored");
        return;
    }
    if (!running_ && !inTick_) {
        running_ = std::move(scene);
        running_->onEnter();
        return;
    }
    replaceScene(std::move(scene));
}

void Director::replaceScene(Ptr<Scene> scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    pending_ = std::move(scene);
}

void Director::applyPendingScene() {
    if (!pending_) return;
    Ptr<Scene> next = std::move(pending_);
    pending_.reset();
    Ptr<Scene> old = std::move(running_);
    running_.reset();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    running_ = next;
    timeScale_ = 1; // a quickened scene's pace does not carry over
    running_->onEnter();
    // `old` is released here, after the new scene is in place.
}

void Director::tick(double dt) {
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    inTick_ = true;
    // A change asked for between ticks (a touch, the back key) belongs to the previous instant:
    // the new scene's first updates and actions get this whole frame.
    applyPendingScene();
    actions_.beginTick();
    dt *= timeScale_;
    if (!paused_) clock_ += dt;
    deliverPosted();
    HttpClient::instance().deliverCompleted();
    if (!paused_) {
        scheduler_.update(dt);
        actions_.update(dt);
    }
    applyPendingScene();
    if (renderer_ && running_) renderFrame(*running_, *renderer_, drawnArea(), clearColor_);
    inTick_ = false;
}

void Director::setTimeScale(float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) {
        log("Director::setTimeScale: %f ignored", scale);
        return;
    }
    timeScale_ = scale;
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::setAnimationInterval(double seconds) {
    if (!(seconds > 0)) {
        log("Director::setAnimationInterval: %f ignored", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::postToMainThread(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

void Director::deliverPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        work.swap(posted_);
    }
    for (auto& fn : work)
        fn();
}

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    updateViewport();
}

void Director::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    (void)policy; // FixedWidth is the only policy
    requestedDesign_ = Size(width, height);
    updateViewport();
}

void Director::updateViewport() {
    if (!(frameSize_.width > 0) || !(frameSize_.height > 0) || !(requestedDesign_.width > 0) ||
        !(requestedDesign_.height > 0)) {
        log("Director: frame %.0fx%.0f or design width %.0f unusable; scale 1", frameSize_.width,
            frameSize_.height, requestedDesign_.width);
        scale_ = 1;
        designSize_ = requestedDesign_;
        visibleSize_ = requestedDesign_;
        visibleOrigin_ = Vec2();
        touches_.setViewport(frameSize_, scale_, visibleOrigin_);
        return;
    }
    if (double(frameSize_.width) * requestedDesign_.height >
        double(frameSize_.height) * requestedDesign_.width) {
        // Wider than the design: laid out on the width, the design's top and bottom would fall
        // off the frame, so the height sets the scale and the sides show beyond the design area.
        const double scale = double(frameSize_.height) / requestedDesign_.height;
        const double visibleWidth = frameSize_.width / scale;
        scale_ = static_cast<float>(scale);
        designSize_ = requestedDesign_;
        visibleSize_ = Size(static_cast<float>(visibleWidth), requestedDesign_.height);
        visibleOrigin_ = Vec2(static_cast<float>((requestedDesign_.width - visibleWidth) / 2), 0);
        touches_.setViewport(frameSize_, scale_, visibleOrigin_);
        return;
    }
    const double scale = double(frameSize_.width) / requestedDesign_.width;
    const double visibleHeight = frameSize_.height / scale;
    scale_ = static_cast<float>(scale);
    // Rounding up keeps the whole frame inside the design area; the tolerance stops an exact
    // quotient such as 960.0000001 from gaining a unit.
    designSize_ = Size(requestedDesign_.width, static_cast<float>(std::ceil(visibleHeight - 1e-4)));
    visibleSize_ = Size(requestedDesign_.width, static_cast<float>(visibleHeight));
    visibleOrigin_ = Vec2();
    touches_.setViewport(frameSize_, scale_, visibleOrigin_);
}

Rect Director::drawnArea() const {
    if (visibleOrigin_.x < 0) return Rect(visibleOrigin_.x, 0, visibleSize_.width, designSize_.height);
    return Rect(0, 0, designSize_.width, designSize_.height);
}

void Director::handleTouches(TouchPhase phase, const std::vector<int>& ids, const std::vector<Vec2>& pixels) {
    touches_.handleTouches(phase, ids, pixels);
}

void Director::handleBackKey() {
    if (!running_) return;
    std::vector<Ptr<Layer>> layers;
    collectBackKeyLayers(running_.get(), layers);
    for (const Ptr<Layer>& layer : layers)
        if (layer->isRunning() && layer->isBackKeyEnabled()) layer->onBackKey();
}

void Director::addResetHook(std::function<void()> hook) {
    if (hook) resetHooks_.push_back(std::move(hook));
}

void Director::reset() {
    pending_.reset();
    if (running_) {
        Ptr<Scene> old = std::move(running_);
        running_.reset();
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    scheduler_.removeAll();
    actions_.removeAll();
    touches_.reset();
    touches_.setEnabled(true);
    notifications_.clear();
    {
        std::lock_guard<std::mutex> lock(postedMutex_);
        posted_.clear();
    }
    renderer_ = nullptr;
    clock_ = 0;
    paused_ = false;
    animating_ = true;
    animationInterval_ = 1.0 / 60;
    timeScale_ = 1;
    frameSize_ = Size(640, 960);
    requestedDesign_ = Size(640, 960);
    contentScale_ = 1;
    clearColor_ = Color4{0, 0, 0, 255};
    updateViewport();
    for (auto& hook : resetHooks_)
        hook();
}

} // namespace eng
