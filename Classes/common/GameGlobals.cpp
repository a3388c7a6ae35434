// Storage of the process-wide values, the preload tables and the sound helpers.
#include "common/GameGlobals.h"

#include "common/Progress.h"
#include "common/SettingsKeys.h"
#include "engine/audio/Audio.h"
#include "engine/core/Director.h"
#include "engine/core/Texture.h"
#include "engine/io/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Label.h"

#include <algorithm>
#include <string_view>
#include <vector>

eng::Vec2 visibleOrgin;
bool soundOn = true;
bool musicOn = true;
bool showHelp = false;
int ratingPlayCounter = 0;
int nextRatingCounter = 5;
int adsPlayCounter = 0;
int selectedLevel = 0;

const std::array<const char*, 4> kSpriteSheets = {"lumora.plist", "lumora2.plist", "lumora_gui.plist",
                                                  "lumora_gui_play.plist"};

const std::array<const char*, 40> pImageResources = {
    "splash.png",
    "menu_bg.png",
    "menu_popup_settings.png",
    "semi_trans_bg.png",
    "game_popup_paused.png",
    "game_popup.png",
    "about.png",
    "game_popup_highscores.png",
    "tutor_bg.png",
    "world01_01.png",
    "world01_02.png",
    "world01_03.png",
    "world01_04.png",
    "world01_05.png",
    "world02_01.png",
    "world02_02.png",
    "world02_03.png",
    "world02_04.png",
    "world02_05.png",
    "world03_01.png",
    "world03_02.png",
    "world03_03.png",
    "world03_04.png",
    "world03_05.png",
    "world04_01.png",
    "world04_02.png",
    "world04_03.png",
    "world04_04.png",
    "world04_05.png",
    "world05_01.png",
    "world05_02.png",
    "world05_03.png",
    "world05_04.png",
    "world05_05.png",
    "game_bg1.png",
    "game_bg2.png",
    "game_bg3.png",
    "game_bg4.png",
    "game_bg5.png",
    "game_popup_rating.png",
};

const std::array<const char*, 17> kPlayImages = {
    "akashi.png",
    "game_level.png",
    "game_num.png",
    "game_text.png",
    "level_title.png",
    "target_score.png",
    "game_score_red.png",
    "game_score_green.png",
    "game_score_blue.png",
    "game_score_yellow.png",
    "game_score_violet.png",
    "game_score_aqua.png",
    "tutor1.png",
    "tutor2.png",
    "tutor3.png",
    "tutor4.png",
    "tutor5.png",
};

const std::array<const char*, 6> kScoreFontPages = {"game_score_red.png",    "game_score_green.png",
                                                    "game_score_blue.png",   "game_score_yellow.png",
                                                    "game_score_violet.png", "game_score_aqua.png"};

const std::array<const char*, 5> kLevelBackgrounds = {"game_bg1.png", "game_bg2.png", "game_bg3.png",
                                                      "game_bg4.png", "game_bg5.png"};

const char* levelBackground(int levelIndex) {
    return kLevelBackgrounds[static_cast<size_t>(std::clamp(levelIndex / 30, 0, 4))];
}

const std::array<const char*, 3> kMenuImages = {"menu_bg.png", "menu_popup_settings.png", "about.png"};

const std::array<const char*, 2> kBoardSheets = {"lumora.png", "lumora2.png"};

const std::array<const char*, 5> kMapImages = {"lumora_gui.png", "map_popup_level_bg.png", "game_level.png",
                                               "level_title.png", "target_score.png"};

const std::array<const char*, 12> kPlayFonts = {
    "akashi.fnt",          "game_level.fnt",        "game_num.fnt",          "game_text.fnt",
    "level_title.fnt",     "target_score.fnt",      "game_score_red.fnt",    "game_score_green.fnt",
    "game_score_blue.fnt", "game_score_yellow.fnt", "game_score_violet.fnt", "game_score_aqua.fnt",
};

namespace {
constexpr const char* kDigits = "0123456789";
// Names in the score rows can hold any of these.
constexpr const char* kPrintableAscii =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
} // namespace

const std::array<TextFace, 4> kPlayTextFaces = {{
    {"UTM_Akashi.ttf", 40, kDigits},        // level end: score and best score
    {"UTM_Akashi.ttf", 34, "0123456789 p"}, // failed level: the score goal
    {"Helvetica", 28, kPrintableAscii},     // score rows: name and score
    {"Helvetica", 26, "0123456789?"},       // score rows: rank
}};

namespace {
// The level scene's popups among pImageResources, for the runs that skip the splash.
constexpr const char* kLevelPopupImages[] = {"game_popup_paused.png", "game_popup.png",
                                             "game_popup_highscores.png", "tutor_bg.png",
                                             "game_popup_rating.png"};
} // namespace

const std::array<const char*, 6> kTutorialImages = {"tutor_bg.png", "tutor1.png", "tutor2.png",
                                                    "tutor3.png",   "tutor4.png", "tutor5.png"};

bool tutorialMayOpen() {
    return !showHelp && helpCounter() <= 3 && selectedLevel <= 4;
}

void releaseTutorialPictures() {
    for (const char* image : kTutorialImages)
        eng::TextureCache::instance().remove(image);
}

namespace {

// The pictures play can draw besides the sheets and the background: the fonts' pages, the popups,
// and the tutorial's pictures when `tutorial`.
std::vector<const char*> playPictures(bool tutorial) {
    std::vector<const char*> pictures(kPlayImages.begin(), kPlayImages.end());
    pictures.insert(pictures.end(), std::begin(kLevelPopupImages), std::end(kLevelPopupImages));
    if (!tutorial) {
        std::erase_if(pictures, [](const char* image) {
            return std::find_if(kTutorialImages.begin(), kTutorialImages.end(), [image](const char* page) {
                       return std::string_view(page) == image;
                   }) != kTutorialImages.end();
        });
    }
    return pictures;
}

} // namespace

bool splashPictureParkedUntilPlay(const std::string& picture) {
    const auto named = [&picture](const char* name) { return picture == name; };
    return picture == "semi_trans_bg.png" || std::ranges::any_of(kLevelPopupImages, named) ||
           std::ranges::any_of(kLevelBackgrounds, named);
}

std::string tutorialPagePicture(int page) {
    return "tutor" + std::to_string(page + 1) + ".png";
}

void preparePictures(std::span<const char* const> pictures) {
    for (const char* picture : pictures)
        eng::TextureCache::instance().loadAsync(picture, holdAheadInRenderer);
}

void preparePictures(std::initializer_list<const char*> pictures) {
    preparePictures(std::span(pictures.begin(), pictures.size()));
}

void uploadPicture(eng::Texture* texture) {
    eng::Renderer* renderer = eng::Director::instance().renderer();
    if (renderer && texture) renderer->upload(*texture);
}

void holdAheadInRenderer(eng::Texture* texture) {
    if (texture && eng::TextureCache::instance().isParking() &&
        (texture->reducedCopy() || (texture->hasPixels() && !texture->image().isIndexed())))
        uploadPicture(texture);
}

void parkPictures(std::span<const char* const> pictures) {
    for (const char* picture : pictures)
        eng::TextureCache::instance().park(picture);
}

void parkPictures(std::initializer_list<const char*> pictures) {
    parkPictures(std::span(pictures.begin(), pictures.size()));
}

namespace {

// What the first moments of a level do not draw waits on disk (a no-op but in a window).
void parkPicturesNotShownAtStart() {
    auto& textures = eng::TextureCache::instance();
    for (const char* page : kScoreFontPages)
        textures.park(page);
    textures.park(kPausePanel);
    textures.park(kRatePanel);
    for (int page = 1; page < 5; ++page)
        textures.park(tutorialPagePicture(page));
    for (const char* background : kLevelBackgrounds)
        if (background != std::string_view(levelBackground(selectedLevel))) textures.park(background);
    for (const char* picture : kMenuImages)
        textures.park(picture);
    for (const char* picture : kMapImages)
        textures.park(picture);
}

} // namespace

namespace {

// In a window, the panels and pages a level prepares a step before they show (the pause and
// rating panels, the tutorial's later pages) are not loaded ahead at all: a level would only park
// them at its set-up.
bool loadedWhenPrepared(const std::string& image) {
    if (!eng::TextureCache::instance().isParking()) return false;
    if (image == kPausePanel || image == kRatePanel) return true;
    for (int page = 1; page < 5; ++page)
        if (image == tutorialPagePicture(page)) return true;
    return false;
}

} // namespace

void preloadPlayPicturesAsync() {
    for (const char* image : playPictures(!showHelp && helpCounter() <= 3))
        if (!loadedWhenPrepared(image)) eng::TextureCache::instance().loadAsync(image, holdAheadInRenderer);
}

void preloadMapPicturesAsync() {
    for (const char* image : kMapImages)
        eng::TextureCache::instance().loadAsync(image, holdAheadInRenderer);
}

void preloadPlayResources() {
    auto& textures = eng::TextureCache::instance();
    for (const char* image : playPictures(tutorialMayOpen()))
        if (!textures.find(image) && !loadedWhenPrepared(image))
            holdAheadInRenderer(textures.load(image).get());
    // Shown at most once a run and on the first starts only: once it cannot open, its pictures go.
    if (showHelp || helpCounter() > 3) releaseTutorialPictures();
    for (const char* font : kPlayFonts)
        eng::BitmapFont::load(font);
    parkPicturesNotShownAtStart();
    // The board's sheets (parked by the menu, the map or the last level's end) go to the renderer as
    // soon as their pixels are in, while little else is drawn: in the frame that first draws the
    // board, each would be held twice over (its pixels and the driver's fresh copy) on top of it.
    // One after the other: the second is decoded once the first's pixels have gone.
    textures.loadAsync(kBoardSheets[0], [](eng::Texture* first) {
        uploadPicture(first);
        eng::TextureCache::instance().loadAsync(kBoardSheets[1], uploadPicture);
    });
    for (const TextFace& face : kPlayTextFaces)
        eng::TextLabel::prepareFont(face.font, face.size, face.characters);
}

void preloadMapResources() {
    auto& textures = eng::TextureCache::instance();
    for (const char* image : kMapImages)
        textures.load(image); // also brings back what a level parked
    for (const char* font : {"level_title.fnt", "target_score.fnt"})
        eng::BitmapFont::load(font);
}

const std::array<const char*, 25> pSoundResources = {
    "click.mp3",
    "win.mp3",
    "star.mp3",
    "new_highscore.mp3",
    "fail.mp3",
    "shuffle_board.mp3",
    "no_more_match.mp3",
    "move_bonus.mp3",
    "final_try.mp3",
    "treasure_item.mp3",
    "thunder2.mp3",
    "thunder1.mp3",
    "special_jewel_appear.mp3",
    "lock.mp3",
    "colors.mp3",
    "bomb_ice.mp3",
    "start_game.mp3",
    "glue.mp3",
    "stone_bg.mp3",
    "ice_break.mp3",
    "stone_break.mp3",
    "bomb2.mp3",
    "bomb.mp3",
    "combo.mp3",
    "match_3.mp3",
};

const std::array<const char*, 3> musics = {"game_music1.mp3", "game_music2.mp3", "game_music3.mp3"};

const std::array<const char*, 4> kPreloadedMusic = {kMenuMusic, "game_music1.mp3", "game_music2.mp3",
                                                    "game_music3.mp3"};

void playEffect(const std::string& file) {
    if (soundOn) eng::Audio::instance().playEffect(file);
}

void startMusic(const std::string& file) {
    if (!musicOn) return;
    eng::Audio::instance().stopBackgroundMusic(true);
    eng::Audio::instance().playBackgroundMusic(file, true);
}

void resetPerRunValues() {
    showHelp = false;
    ratingPlayCounter = 0;
    nextRatingCounter = 5;
    adsPlayCounter = 0;
}

void readAudioSwitches() {
    auto& store = eng::Settings::instance();
    soundOn = store.getBool(settings_keys::kSound);
    musicOn = store.getBool(settings_keys::kMusic);
}
