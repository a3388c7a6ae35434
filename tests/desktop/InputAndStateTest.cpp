// Window input to director touches (HiDPI, letterbox, clamping, cancelling) and the scripted
// driver's coordinate conversion, state dump and screenshot.
#include "desktop/GameDriver.h"
#include "desktop/InputMapper.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/io/Value.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using desktop::InputMapper;
using desktop::ScreenLayout;

// A 500 × 800 point window drawn at 2× (1000 × 1600 pixels) with the design area letterboxed to
// 800 × 1600 pixels starting 100 pixels in, over a 450 × 900 pixel simulated frame.
ScreenLayout hiDpiLetterbox() {
    ScreenLayout layout;
    layout.windowWidth = 500;
    layout.windowHeight = 800;
    layout.outputWidth = 1000;
    layout.outputHeight = 1600;
    layout.viewX = 100;
    layout.viewY = 0;
    layout.viewWidth = 800;
    layout.viewHeight = 1600;
    layout.frame = {450, 900};
    return layout;
}

SDL_Event mouseButton(bool down, int x, int y) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.which = 0;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

struct TouchLog {
    std::ostringstream text;
    InputMapper::TouchSink sink() {
        return [this](eng::TouchPhase phase, int id, eng::Vec2 p) {
            const char* names[] = {"began", "moved", "ended", "cancelled"};
            text << names[static_cast<int>(phase)] << "#" << id << "(" << p.x << "," << p.y << ") ";
        };
    }
};

TEST(InputMapper, MouseLandsInFramePixelsThroughHiDpiAndLetterbox) {
    TouchLog log;
    InputMapper input(log.sink());
    const ScreenLayout layout = hiDpiLetterbox();
    input.handle(mouseButton(true, 30, 400), layout); // in the left bar: ignored with what follows
    input.handle(mouseMotion(250, 400), layout);
    input.handle(mouseButton(false, 250, 400), layout);
    input.handle(mouseButton(true, 250, 400), layout); // the centre
    input.handle(mouseMotion(460, 0), layout);         // into the right bar: clamped to the edge
    input.handle(mouseButton(false, 250, 800), layout);
    EXPECT_EQ(log.text.str(), "began#0(225,450) moved#0(450,0) ended#0(225,900) ");
}

TEST(InputMapper, FingersGetTheirOwnIdsAndFocusLossCancelsThem) {
    TouchLog log;
    InputMapper input(log.sink());
    const ScreenLayout layout = hiDpiLetterbox();
    input.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f), layout);
    input.handle(finger(SDL_FINGERDOWN, 78, 0.7f, 0.25f), layout);
    input.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f), layout);
    input.handle(mouseButton(true, 250, 200), layout);
    input.cancelAll();
    input.cancelAll();
    EXPECT_EQ(log.text.str(), "began#1(225,450) began#2(337.5,225) ended#1(225,450) began#0(225,225) "
                              "cancelled#0(225,225) cancelled#2(337.5,225) ");
}

TEST(GameDriver, DesignPointsBecomeHostPixelsWithYDown) {
    // 450 × 800 pixels at 450/640 pixels per unit: the design origin is the bottom-left pixel.
    const float scale = 450.0f / 640;
    const eng::Vec2 origin = desktop::designToFramePixels({0, 0}, {450, 800}, scale);
    EXPECT_FLOAT_EQ(origin.x, 0);
    EXPECT_FLOAT_EQ(origin.y, 800);
    const eng::Vec2 p = desktop::designToFramePixels({320, 568}, {450, 800}, scale);
    EXPECT_FLOAT_EQ(p.x, 225);
    EXPECT_NEAR(p.y, 800 - 568 * scale, 1e-3);
    // A pillar-boxed 768 × 1024 frame (16/15 pixels per unit) starts 40 units left of the design.
    const eng::Vec2 q = desktop::designToFramePixels({0, 0}, {768, 1024}, 1024 / 960.0f, {-40, 0});
    EXPECT_NEAR(q.x, 40 * 1024 / 960.0f, 1e-3);
    EXPECT_FLOAT_EQ(q.y, 1024);
}

class Reporting : public eng::Node {
  public:
    static eng::Ptr<Reporting> make(eng::Value fields) {
        eng::Ptr<Reporting> node(new Reporting());
        node->fields_ = std::move(fields);
        return node;
    }
    void describeState(eng::Value& out) const override {
        for (const auto& [key, value] : fields_.asDictionary())
            out[key] = value;
    }

  private:
    eng::Value fields_;
};

TEST(GameDriver, StateMergesTheSceneAndItsLayers) {
    auto scene = eng::Scene::create();
    scene->setName("Fallback");
    eng::Value layer = eng::Value::dictionary();
    layer["scene"] = "GameScene";
    layer["score"] = 1200;
    scene->addChild(Reporting::make(layer));
    eng::Value popup = eng::Value::dictionary();
    popup["popup"] = "paused";
    scene->addChild(Reporting::make(popup));
    scene->addChild(eng::Node::create()); // says nothing

    const eng::Value state = desktop::describeScene(scene.get(), 2.5, {0, 176});
    EXPECT_EQ(state.toJson(),
              R"({"scene":"GameScene","clock":2.5,"visibleOrigin":[0,176],"score":1200,"popup":"paused"})");

    const eng::Value bare = desktop::describeScene(eng::Scene::create().get(), 0, {});
    EXPECT_EQ(bare.find("scene")->asString(), "Scene");
    EXPECT_EQ(desktop::describeScene(nullptr, 0, {}).find("scene")->asString(), "");
}

TEST(GameDriver, ScreenshotClearsToTheDirectorsColourAndKeepsNoUploads) {
    auto& director = eng::Director::instance();
    director.reset(); // a 640 × 960 design
    director.setClearColor({10, 20, 30, 255});
    auto texture = eng::Texture::createFromImage(eng::Image(8, 8, 0xFF0000FFu), "red");
    auto sprite = eng::Sprite::createFromTexture(texture);
    sprite->setPosition(100, 100);
    auto scene = eng::Scene::create();
    scene->addChild(sprite);
    director.runScene(scene);

    const std::string path =
        (std::filesystem::temp_directory_path() / ("lumora-driver-shot-" + std::to_string(getpid()) + ".png"))
            .string();
    desktop::GameDriver driver;
    ASSERT_TRUE(driver.screenshot(path));
    eng::Image shot;
    ASSERT_TRUE(shot.decodeFile(path));
    ASSERT_EQ(shot.width(), 640);
    ASSERT_EQ(shot.height(), 960);
    EXPECT_EQ(shot.pixel(0, 0), 0x0A141EFFu);
    EXPECT_EQ(shot.pixel(100, 959 - 100), 0xFF0000FFu);
    EXPECT_EQ(texture->rendererHandle, nullptr) << "the shot's copy of the pixels is freed after it";
    std::filesystem::remove(path);
    director.reset();
}

TEST(GameDriver, ShotAndStateReplaceOnlyRegularFiles) {
    namespace fs = std::filesystem;
    auto& director = eng::Director::instance();
    director.reset();
    director.runScene(eng::Scene::create());
    const fs::path dir = fs::temp_directory_path() / ("lumora-driver-targets-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path kept = dir / "kept.txt";
    { std::ofstream(kept) << "keep me"; }
    fs::create_symlink(kept, dir / "link.png");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.png");
    desktop::GameDriver driver;
    // No device node among them: were the check to regress, the write would replace it (CI runs as root).
    for (const fs::path& target : {dir / "link.png", dir / "fifo.png", dir / "folder.png"}) {
        const auto before = fs::symlink_status(target).type();
        EXPECT_FALSE(driver.screenshot(target.string())) << target;
        EXPECT_FALSE(driver.writeState(target.string())) << target;
        EXPECT_EQ(fs::symlink_status(target).type(), before) << target << " must stay what it was";
    }
    std::ifstream in(kept);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    // A regular file, or none yet, is written.
    EXPECT_TRUE(driver.writeState((dir / "new.json").string()));
    EXPECT_TRUE(driver.writeState((dir / "new.json").string()));
    EXPECT_TRUE(driver.screenshot((dir / "new.png").string()));
    fs::remove_all(dir);
    director.reset();
}

} // namespace
