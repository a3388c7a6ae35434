// The pause popup: Resume, Replay, Menu and the music and sound switches, saved at once.
#include "board/GameScene.h"
#include "common/GameGlobals.h"
#include "common/NativeUtils.h"
#include "common/Progress.h"
#include "engine/audio/Audio.h"
#include "game/PopupParts.h"
#include "scenes/ScreenCover.h"

namespace {

// A button that shows one picture in every state.
eng::Ptr<eng::MenuItem> plainButton(const char* frame, float x, float y,
                                    std::function<void(eng::MenuItem*)> action) {
    return popup_parts::button(frame, frame, x, y, std::move(action));
}

} // namespace

// Checks the press and starts the button's animation, nothing more: the popup opens from the
// callback about 0.2 s later. Until then the state is still Playing and popupShown is still false,
// so showPausedPopup() has to test again.
void GameScene::onPauseSelected(eng::MenuItem* button) {
    if (popupShown) return;
    playEffect("click.mp3");
    // The click has already sounded here, so a press while the board is processing is heard but
    // dropped. It is not kept for later; the player has to press again.
    if (shown.state != GameState::Playing || shown.processing) return;
    preparePictures({kPausePanel}); // decoded during the press animation
    preparePictures(kMapImages);    // its menu button leads to the map
    popup_parts::pressAnimation(button, 1.3f, [this] { showPausedPopup(); });
}

void GameScene::showPausedPopup() {
    // A second press during the first one's press animation must not stack a second popup.
    if (popupShown) return;
    NativeUtils::showAd();
    NativeUtils::showVazuzazoAd();
    // The core's clock of the limit and the hint waits while the popup is up.
    if (game) game->pause();
    // resume() acts only in this state, and the exits replay() and onBackSelected() read it to
    // leave out their own click, since the handlers here have already played one.
    shown.state = GameState::Paused;
    const float centreY = visibleCenterY();

    popupLayer = eng::Layer::create();
    popupName = "paused";
    popupLayer->addChild(makeDimmingSheet(), 0);
    popupLayer->addChild(popup_parts::fileAt("game_popup_paused.png", 320, centreY), 1);
    popupLayer->addChild(popup_parts::frameAt("game_popup_title_paused.png", 320, centreY + 230), 1);

    auto resumeItem = plainButton("game_popup_button_resume.png", 320, centreY + 125,
                                  [this](eng::MenuItem* item) { onResumeSelected(item); });
    auto replayItem = plainButton("game_popup_button_replay.png", 320, centreY + 20,
                                  [this](eng::MenuItem* item) { onReplaySelected(item); });
    auto menuItem = plainButton("game_popup_button_menu.png", 320, centreY - 85,
                                [this](eng::MenuItem* item) { onMenuSelected(item); });
    // The two pictures of a switch share one place, 360 for music and 450 for sound, and
    // visibility decides which one the player sees and can press. They are kept in members so that
    // the turn functions can swap them later.
    musicOnItem = plainButton("game_popup_button_music_on.png", 360, centreY - 180,
                              [this](eng::MenuItem* item) { onMusicOnSelected(item); });
    musicOffItem = plainButton("game_popup_button_music_off.png", 360, centreY - 180,
                               [this](eng::MenuItem* item) { onMusicOffSelected(item); });
    soundOnItem = plainButton("game_popup_button_sound_on.png", 450, centreY - 180,
                              [this](eng::MenuItem* item) { onSoundOnSelected(item); });
    soundOffItem = plainButton("game_popup_button_sound_off.png", 450, centreY - 180,
                               [this](eng::MenuItem* item) { onSoundOffSelected(item); });
    // One item of each pair is visible, chosen by the current flag. With musicOn true the "on"
    // picture shows, and pressing it turns the music off.
    musicOnItem->setVisible(musicOn);
    musicOffItem->setVisible(!musicOn);
    soundOnItem->setVisible(soundOn);
    soundOffItem->setVisible(!soundOn);
    auto menu = eng::Menu::create(
        {resumeItem, replayItem, menuItem, musicOnItem, musicOffItem, soundOnItem, soundOffItem});
    menu->setPosition(0, 0);
    popupLayer->addChild(menu, 2);

    // Layer order 50 keeps this popup under the rate prompt, which is added at 55.
    addChild(popupLayer, 50);
    popupShown = true;
}

// The ads go at the press itself, while the popup and the paused state stay until the button's
// animation has run and calls resume().
void GameScene::onResumeSelected(eng::MenuItem* button) {
    playEffect("click.mp3");
    NativeUtils::hideAd();
    NativeUtils::hideVazuzazoAd();
    popup_parts::pressAnimation(button, 1.15f, [this] { resume(); });
}

// Undoes showPausedPopup(). The state test also absorbs a double press: the first callback sets
// Playing, so a second one returns before it touches the layer or the core again.
void GameScene::resume() {
    if (shown.state != GameState::Paused) return;
    if (popupLayer) popupLayer->removeFromParentAndCleanup(true);
    popupLayer.reset();
    // The name goes together with the layer, because other code tells by popupName which popup is
    // in popupLayer.
    popupName.clear();
    popupShown = false;
    if (game) game->resume();
    shown.state = GameState::Playing;
}

// The popup is not closed here: replay() removes the layer itself. The state stays Paused until
// then, which keeps replay() from clicking a second time.
void GameScene::onReplaySelected(eng::MenuItem* button) {
    playEffect("click.mp3");
    popup_parts::pressAnimation(button, 1.15f, [this] { replay(); });
}

void GameScene::onMenuSelected(eng::MenuItem* button) {
    playEffect("click.mp3");
    popup_parts::pressAnimation(button, 1.15f, [this] { onBackSelected(); });
}

// The switch handlers are named after the picture that was pressed, not after the result: the "on"
// picture leads to turnOffMusic().
void GameScene::onMusicOnSelected(eng::MenuItem* button) {
    popup_parts::pressAnimation(button, 1.2f, [this] { turnOffMusic(); });
}

void GameScene::onMusicOffSelected(eng::MenuItem* button) {
    popup_parts::pressAnimation(button, 1.2f, [this] { turnOnMusic(); });
}

void GameScene::onSoundOnSelected(eng::MenuItem* button) {
    popup_parts::pressAnimation(button, 1.3f, [this] { turnOffSound(); });
}

void GameScene::onSoundOffSelected(eng::MenuItem* button) {
    popup_parts::pressAnimation(button, 1.3f, [this] { turnOnSound(); });
}

// The flag, both pictures, the saved setting and the player change together, so the popup opened
// next time shows the same state.
void GameScene::turnOffMusic() {
    playEffect("click.mp3");
    musicOn = false;
    if (musicOffItem) musicOffItem->setVisible(true);
    if (musicOnItem) musicOnItem->setVisible(false);
    saveMusicSetting(false);
    eng::Audio::instance().stopBackgroundMusic();
}

void GameScene::turnOnMusic() {
    playEffect("click.mp3");
    musicOn = true;
    if (musicOnItem) musicOnItem->setVisible(true);
    if (musicOffItem) musicOffItem->setVisible(false);
    saveMusicSetting(true);
    // An index outside the list falls back to the first track: with three tracks, 2 stays 2, while
    // -1 and 3 both become 0.
    const int index = musicIndex >= 0 && musicIndex < static_cast<int>(musics.size()) ? musicIndex : 0;
    eng::Audio::instance().playBackgroundMusic(musics[index], true);
}

void GameScene::turnOffSound() {
    soundOn = false;
    if (soundOffItem) soundOffItem->setVisible(true);
    if (soundOnItem) soundOnItem->setVisible(false);
    saveSoundSetting(false);
}

// The click comes last, after the flag is set, as the audible answer to switching on.
// turnOffSound() plays none.
void GameScene::turnOnSound() {
    soundOn = true;
    if (soundOnItem) soundOnItem->setVisible(true);
    if (soundOffItem) soundOffItem->setVisible(false);
    saveSoundSetting(true);
    playEffect("click.mp3");
}
