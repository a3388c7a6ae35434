// The five-page picture tutorial shown after the first target popups of the game's first starts.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"
#include "game/PopupParts.h"
#include "scenes/ScreenCover.h"

namespace {

// Lays the tutorial over the board and steps tutorialPage from 0 to 4. showTutorialPopup sets the
// popup state and builds the picture and the four buttons; Next and Back change the page number
// and the visible buttons, then leave the picture to showTutorialPage. Skip and OK both end in
// closeTutorial, which drops the layer and its pictures before the board slides in. Showing a page
// needs popupLayer, so the page handlers may run only between opening and closing.
constexpr int kLastTutorialPage = 4;

// The tutorial's buttons show their lit "_on" picture at rest and when disabled, the plain one
// while pressed.
eng::Ptr<eng::MenuItem> tutorialButton(const std::string& name, float x, float y,
                                       std::function<void()> action) {
    auto item = eng::MenuItem::withImages(name + "_on.png", name + ".png", name + "_on.png",
                                          [action = std::move(action)](eng::MenuItem*) { action(); });
    item->setPosition(x, y);
    return item;
}

} // namespace

void GameScene::showTutorialPopup() {
    popupShown = true;
    tutorialShown = true;
    tutorialPage = 0;
    popupName = "tutorial";
    const float centreY = visibleCenterY();

    popupLayer = eng::Layer::create();
    popupLayer->addChild(makeDimmingSheet(), 0);
    popupLayer->addChild(popup_parts::fileAt("tutor_bg.png", 320, centreY), 1);
    tutorialPageSprite = popup_parts::fileAt(tutorialPagePicture(0), 320, centreY + 20);
    popupLayer->addChild(tutorialPageSprite, 1);
    preparePictures({tutorialPagePicture(1).c_str()}); // the next page, decoded while this one shows

    const float buttonY = centreY - 125;
    tutorialBackItem = tutorialButton("tutor_back", 310, buttonY, [this] { onTutorBackSelected(); });
    tutorialNextItem = tutorialButton("tutor_next", 550, buttonY, [this] { onTutorNextSelected(); });
    tutorialSkipItem = tutorialButton("tutor_skip", 430, buttonY, [this] { onTutorSkipSelected(); });
    tutorialOkItem = tutorialButton("tutor_ok", 430, buttonY, [this] { onTutorOKSelected(); });
    auto menu = eng::Menu::create({tutorialBackItem, tutorialNextItem, tutorialSkipItem, tutorialOkItem});
    menu->setPosition(0, 0);
    popupLayer->addChild(menu, 2);

    addChild(popupLayer, 50);
    // Page 0 has nothing before it, and OK shares its place at x 430 with Skip, so both start
    // hidden.
    tutorialBackItem->setVisible(false);
    tutorialOkItem->setVisible(false);
}

void GameScene::onTutorNextSelected() {
    playEffect("click.mp3");
    ++tutorialPage;
    // True first for page 4: a step from page 3 gives 4, which is above 3. The assignment inside
    // also keeps the number from passing the last page.
    if (tutorialPage > kLastTutorialPage - 1) {
        tutorialPage = kLastTutorialPage;
        tutorialSkipItem->setVisible(false);
        tutorialNextItem->setVisible(false);
        tutorialOkItem->setVisible(true);
    }
    tutorialBackItem->setVisible(true);
    showTutorialPage();
}

void GameScene::onTutorBackSelected() {
    playEffect("click.mp3");
    --tutorialPage;
    // A step back from page 1 gives 0, the first page, where Back has no more to do; a number
    // below 0 is raised to 0.
    if (tutorialPage < 1) {
        tutorialPage = 0;
        tutorialBackItem->setVisible(false);
    }
    tutorialNextItem->setVisible(true);
    showTutorialPage();
}

void GameScene::showTutorialPage() {
    if (tutorialPageSprite) tutorialPageSprite->removeFromParentAndCleanup(true);
    // The new picture starts left of the screen at x -320, and the move of 640 ends it at 320,
    // where the first page stood. It enters from the left for Next and Back alike.
    tutorialPageSprite = popup_parts::fileAt(tutorialPagePicture(tutorialPage), -320, visibleCenterY() + 20);
    popupLayer->addChild(tutorialPageSprite, 1);
    tutorialPageSprite->runAction(eng::MoveBy::create(0.3f, eng::Vec2(640, 0)));
    // The last page has no picture after it, so nothing is prepared there.
    if (tutorialPage < kLastTutorialPage) preparePictures({tutorialPagePicture(tutorialPage + 1).c_str()});
}

void GameScene::onTutorSkipSelected() {
    closeTutorial();
}

void GameScene::onTutorOKSelected() {
    closeTutorial();
}

void GameScene::closeTutorial() {
    playEffect("click.mp3");
    popupShown = false;
    if (popupLayer) popupLayer->removeFromParentAndCleanup(true);
    popupLayer.reset();
    tutorialPageSprite.reset(); // its picture goes with the popup
    popupName.clear();
    releaseTutorialPictures(); // once a run: never shown again
    slideBoardIn();
}
