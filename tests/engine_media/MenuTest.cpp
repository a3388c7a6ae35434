// Menus and scroll views under touches: press and release inside or outside an item, disabled
// items and menus, and a menu inside a scroll view where a drag cancels the press.
#include "MediaFixture.h"

#include "engine/core/Sprite.h"
#include "engine/render/RenderWalk.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"

using namespace eng;
using eng::TouchPhase;

namespace {

Ptr<Node> box(float w, float h) {
    return Sprite::createFromTexture(Texture::createFromImage(Image(int(w), int(h), 0xFFFFFFFFu)));
}

Ptr<MenuItem> button(int* fired) {
    return MenuItem::withNodes(box(40, 20), box(40, 20), box(40, 20), [fired](MenuItem*) { ++*fired; });
}

class MenuTest : public mediatest::MediaTest {};

} // namespace

TEST_F(MenuTest, ItemFiresOnlyWhenReleasedOverItAndEnabled) {
    struct Case {
        const char* name;
        Vec2 down, up;
        bool disableItem, disableMenu, hideMenu;
        int fired;
        bool claimed;
    } cases[] = {
        {"tap inside", {100, 100}, {105, 95}, false, false, false, 1, true},
        {"slide off and lift outside", {100, 100}, {200, 100}, false, false, false, 0, true},
        {"press outside", {200, 200}, {100, 100}, false, false, false, 0, false},
        {"disabled item", {100, 100}, {100, 100}, true, false, false, 0, false},
        {"disabled menu", {100, 100}, {100, 100}, false, true, false, 0, false},
        {"hidden menu", {100, 100}, {100, 100}, false, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int fired = 0;
        auto item = button(&fired);
        item->setPosition(100, 100);
        auto menu = Menu::create({item});
        scene->addChild(menu);
        item->setEnabled(!c.disableItem);
        menu->setEnabled(!c.disableMenu);
        menu->setVisible(!c.hideMenu);

        touch(TouchPhase::Began, c.down);
        EXPECT_EQ(menu->selectedItem() != nullptr, c.claimed);
        EXPECT_EQ(item->isSelected(), c.claimed);
        if (c.claimed) {
            EXPECT_TRUE(item->selectedImage()->isVisible());
            EXPECT_FALSE(item->normalImage()->isVisible());
        }
        touch(TouchPhase::Moved, c.up);
        touch(TouchPhase::Ended, c.up);
        EXPECT_EQ(fired, c.fired);
        EXPECT_FALSE(item->isSelected());
        menu->removeFromParent();
    }
}

TEST_F(MenuTest, MovingOffUnhighlightsAndBackOnHighlightsAgain) {
    int fired = 0;
    auto item = button(&fired);
    item->setPosition(100, 100);
    auto menu = Menu::create({item});
    scene->addChild(menu);
    touch(TouchPhase::Began, {100, 100});
    touch(TouchPhase::Moved, {300, 100});
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Moved, {110, 102});
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Ended, {110, 102});
    EXPECT_EQ(fired, 1);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // Only the scene owns the menu, so the removal would free it under the dispatch unless the
    // menu keeps itself alive (the sanitizer run catches that).
    Menu* raw = nullptr;
    {
        auto item = MenuItem::withNodes(box(40, 20), nullptr, nullptr,
                                        [&raw](MenuItem*) { raw->removeFromParent(); });
        item->setPosition(100, 100);
        auto menu = Menu::create({item});
        raw = menu.get();
        scene->addChild(menu);
    }
    tap({100, 100});
    EXPECT_EQ(scene->childCount(), 0u);
}

TEST_F(MenuTest, MenuInsideScrollViewTapsFireAndDragsScrollWithoutFiring) {
    int fired = 0;
    auto item = button(&fired);
    item->setPosition(60, 50); // container coordinates
    auto menu = Menu::create({item});
    auto container = Node::create();
    container->setContentSize(Size(600, 100));
    container->addChild(menu);
    auto view = ScrollView::create(Size(200, 100), container);
    view->setDirection(ScrollView::Direction::Horizontal);
    view->setBounceable(false);
    view->setPosition(50, 500);
    scene->addChild(view);
    const Vec2 onItem(110, 550);

    // A small wobble is still a tap.
    touch(TouchPhase::Began, onItem);
    touch(TouchPhase::Moved, onItem + Vec2(6, 3));
    EXPECT_FALSE(view->isDragging());
    touch(TouchPhase::Ended, onItem + Vec2(6, 3));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));

    // A drag moves the content with the finger and cancels the press.
    touch(TouchPhase::Began, onItem);
    EXPECT_TRUE(item->isSelected());
    touch(TouchPhase::Moved, onItem - Vec2(20, 0));
    EXPECT_TRUE(view->isDragging());
    EXPECT_FALSE(item->isSelected());
    touch(TouchPhase::Moved, onItem - Vec2(40, 5));
    EXPECT_EQ(view->contentOffset(), Vec2(-40, 0)) << "horizontal only";
    touch(TouchPhase::Moved, onItem - Vec2(40, 0) + Vec2(-40, 0)); // back over the moved item
    touch(TouchPhase::Ended, onItem - Vec2(80, 0));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(view->isDragging());

    // Offsets stay inside the content, and touches outside the window are not claimed.
    view->setContentOffset(Vec2(-1000, 0));
    EXPECT_EQ(view->contentOffset(), Vec2(-400, 0));
    view->setContentOffset(Vec2(0, 0));
    touch(TouchPhase::Began, {300, 550});
    touch(TouchPhase::Moved, {250, 550});
    EXPECT_FALSE(view->isDragging());
    touch(TouchPhase::Ended, {250, 550});

    // Children are drawn inside one clip of the window.
    mediatest::RecordingRenderer renderer;
    renderFrame(*scene, renderer, Size(640, 960), Color4{});
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0], Rect(50, 500, 200, 100));
    EXPECT_EQ(renderer.depth, 0);
}

TEST_F(MenuTest, BounceableViewSpringsBackAfterAnOverscroll) {
    auto container = Node::create();
    container->setContentSize(Size(600, 100));
    auto view = ScrollView::create(Size(200, 100), container);
    view->setDirection(ScrollView::Direction::Horizontal);
    scene->addChild(view);
    touch(TouchPhase::Began, {100, 50});
    touch(TouchPhase::Moved, {160, 50});
    EXPECT_GT(view->contentOffset().x, 0) << "pulled past the start";
    touch(TouchPhase::Ended, {160, 50});
    for (int i = 0; i < 20; ++i)
        director().tick(1.0 / 60);
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));
}

namespace {

// Chooses its touch settings while registering, as scroll views that must be asked first do.
class EagerScrollView : public ScrollView {
  public:
    static Ptr<EagerScrollView> create() {
        Ptr<EagerScrollView> view(new EagerScrollView());
        view->init();
        view->initWithViewSize(Size(100, 100), nullptr);
        return view;
    }

  protected:
    void registerTouchHandler() override {
        setTouchPriority(-1000);
        setSwallowsTouches(true);
        ScrollView::registerTouchHandler();
    }
};

} // namespace

TEST_F(MenuTest, ScrollViewSettingItsPriorityWhileRegisteringEntersAndSwallows) {
    auto view = EagerScrollView::create();
    int fired = 0;
    auto item = button(&fired);
    item->setPosition(50, 50);
    scene->addChild(Menu::create({item}));
    scene->addChild(view); // must not recurse through registration
    EXPECT_EQ(view->touchPriority(), -1000);
    tap({50, 50});
    EXPECT_EQ(fired, 0) << "the swallowing view was asked first";
}
