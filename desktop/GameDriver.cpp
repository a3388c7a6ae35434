// Script commands applied to the director.
#include "desktop/GameDriver.h"

#include "common/GameGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"
#include "engine/render/RenderWalk.h"
#include "engine/render/sdl/SdlRenderer.h"

#include <cmath>

namespace desktop {
namespace {

// The script uses one finger; mouse and real touches of a windowed run use other ids.
constexpr int kScriptTouchId = 900;

void merge(eng::Value& into, const eng::Value& from) {
    for (const auto& [key, value] : from.asDictionary())
        into[key] = value;
}

// A script names its output paths; a write renames a new file over the path, which must then be
// a regular file of its own or nothing yet, never a device, a FIFO, a link or a directory.
bool mayReplace(const std::string& path) {
    if (eng::FileUtils::isRegularFileOrMissing(path)) return true;
    eng::log("driver: %s is not a regular file; it is left as it is", path.c_str());
    return false;
}

} // namespace

eng::Vec2 designToFramePixels(eng::Vec2 design, eng::Size framePixels, float scale, eng::Vec2 visibleOrigin) {
    return {(design.x - visibleOrigin.x) * scale, framePixels.height - (design.y - visibleOrigin.y) * scale};
}

eng::Value describeScene(const eng::Node* scene, double clock, eng::Vec2 visibleOrigin) {
    eng::Value state = eng::Value::dictionary();
    state["scene"] = scene ? (scene->name().empty() ? std::string("Scene") : scene->name()) : std::string();
    state["clock"] = clock;
    eng::Value origin = eng::Value::array();
    origin.push(static_cast<double>(visibleOrigin.x));
    origin.push(static_cast<double>(visibleOrigin.y));
    state["visibleOrigin"] = origin;
    if (!scene) return state;
    eng::Value own = eng::Value::dictionary();
    scene->describeState(own);
    merge(state, own);
    for (const auto& child : scene->children()) {
        eng::Value part = eng::Value::dictionary();
        child->describeState(part);
        merge(state, part);
    }
    return state;
}

GameDriver::GameDriver() = default;
GameDriver::~GameDriver() = default;

void GameDriver::touch(TouchPhase phase, float x, float y) {
    auto& director = eng::Director::instance();
    const eng::Vec2 pixels =
        designToFramePixels({x, y}, director.frameSize(), director.designScale(), director.visibleOrigin());
    eng::TouchPhase enginePhase = eng::TouchPhase::Began;
    if (phase == TouchPhase::Moved) enginePhase = eng::TouchPhase::Moved;
    if (phase == TouchPhase::Ended) enginePhase = eng::TouchPhase::Ended;
    director.handleTouches(enginePhase, {kScriptTouchId}, {pixels});
}

void GameDriver::backKey() {
    eng::Director::instance().handleBackKey();
}

bool GameDriver::screenshot(const std::string& path) {
    if (!mayReplace(path)) return false;
    auto& director = eng::Director::instance();
    const eng::Rect area = director.drawnArea();
    const eng::Size design = area.size;
    const int width = static_cast<int>(std::ceil(design.width));
    const int height = static_cast<int>(std::ceil(design.height));
    if (!shotRenderer_ || width != shotWidth_ || height != shotHeight_) {
        shotRenderer_ = eng::SdlRenderer::offscreen(width, height);
        shotWidth_ = width;
        shotHeight_ = height;
    }
    if (!shotRenderer_) return false;
    eng::Scene* scene = director.runningScene();
    if (scene) {
        eng::renderFrame(*scene, *shotRenderer_, area, director.clearColor());
    } else {
        shotRenderer_->beginFrame(design, director.clearColor());
        shotRenderer_->endFrame();
    }
    const eng::Image frame = shotRenderer_->snapshot();
    // The uploads are copies of the textures' pixels; between shots they would only hold memory.
    shotRenderer_->discardUploads();
    return frame.savePng(path);
}

bool GameDriver::writeState(const std::string& path) {
    if (!mayReplace(path)) return false;
    auto& director = eng::Director::instance();
    const eng::Value state = describeScene(director.runningScene(), director.clock(), visibleOrgin);
    return eng::FileUtils::writeFileAtomically(path, state.toJson() + "\n");
}

} // namespace desktop
