// A row of buttons in a window: ClippedMenu refuses touches outside its rectangle, MenuScrollView
// scrolls on drags and hands short taps to the menu, which fires 0.1 s after the finger lifts.
#include "MenuFixture.h"

#include "engine/core/Sprite.h"
#include "engine/core/Texture.h"
#include "engine/io/Image.h"
#include "menu/ClippedMenu.h"
#include "menu/MenuScrollView.h"

namespace {

class ScrollingRowTest : public MenuFixture {
  protected:
    // A 200 × 100 window at (50, 500) over a 600-unit row; button 0 is inside the window at
    // first, button 1 (container x 360, world x 410) beyond its right edge.
    void SetUp() override {
        MenuFixture::SetUp();
        menu = ClippedMenu::create();
        for (int i = 0; i < 2; ++i) {
            auto box = [] {
                return eng::Sprite::createFromTexture(
                    eng::Texture::createFromImage(eng::Image(40, 20, 0xFFFFFFFFu)));
            };
            auto item =
                eng::MenuItem::withNodes(box(), box(), box(), [this, i](eng::MenuItem*) { ++fired[i]; });
            item->setPosition(60 + 300.0f * static_cast<float>(i), 50);
            menu->addItem(item);
        }
        menu->setPosition(0, 0);
        menu->setValidTouchRectInWorldSpace(eng::Rect(50, 500, 200, 100));
        auto container = eng::Layer::create();
        container->setContentSize(eng::Size(600, 100));
        container->addChild(menu);
        view = MenuScrollView::create(eng::Size(200, 100), container);
        view->setDirection(eng::ScrollView::Direction::Horizontal);
        view->setPosition(50, 500);
        view->setMenuContent(menu.get());
        auto scene = eng::Scene::create();
        scene->addChild(view);
        run(scene);
    }

    eng::Ptr<ClippedMenu> menu;
    eng::Ptr<MenuScrollView> view;
    int fired[2] = {0, 0};
};

TEST_F(ScrollingRowTest, ATapFiresAfterATenthOfASecondAndADragOnlyScrolls) {
    touch(eng::TouchPhase::Began, 110, 550);
    touch(eng::TouchPhase::Moved, 116, 550);
    touch(eng::TouchPhase::Ended, 116, 550);
    EXPECT_EQ(fired[0], 0);
    EXPECT_TRUE(menu->selectedItem()) << "the button shows its pressed state meanwhile";
    tick(0.1);
    EXPECT_EQ(fired[0], 1);

    touch(eng::TouchPhase::Began, 110, 550);
    touch(eng::TouchPhase::Moved, 90, 550);
    touch(eng::TouchPhase::Ended, 90, 550);
    ticks(20);
    EXPECT_EQ(fired[0], 1) << "a drag presses nothing";
    EXPECT_LT(view->contentOffset().x, 0);

    view->setContentOffset(eng::Vec2(0, 0));
    tap(200, 520); // inside the window, between the buttons
    ticks(20);
    EXPECT_EQ(fired[0] + fired[1], 1);
}

TEST_F(ScrollingRowTest, AButtonOutsideTheWindowIsRefusedUnlessTheRectangleIsEmpty) {
    tap(410, 550);
    ticks(20);
    EXPECT_EQ(fired[1], 0);

    for (eng::Rect empty : {eng::Rect(50, 500, 0, 100), eng::Rect(50, 500, 200, 0)}) {
        menu->setValidTouchRectInWorldSpace(empty);
        tap(410, 550);
        ticks(20);
    }
    EXPECT_EQ(fired[1], 2) << "a zero-width or zero-height rectangle restricts nothing";
}

} // namespace
