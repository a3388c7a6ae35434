// The game's process-wide values and preload tables, and the sound helpers every scene uses.
// The values live for the whole process; the splash scene sets them at every start.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Texture;
}

/// Visible-area offset: x is 0, y is the visible design height minus 960. Written at launch.
extern eng::Vec2 visibleOrgin;
/// Sound effects play only while true.
extern bool soundOn;
/// Background music starts only while true.
extern bool musicOn;
/// The tutorial was shown in this run.
extern bool showHelp;
/// Level scenes created since the last rate check.
extern int ratingPlayCounter;
/// Threshold of the next rate check.
extern int nextRatingCounter;
/// Level-end popups since the last interstitial advertisement.
extern int adsPlayCounter;
/// Zero-based index of the level chosen on the map.
extern int selectedLevel;

/// The sprite sheets the splash adds to the frame cache, in this order: the board's two, the menus'
/// gui and play's gui (a level draws nothing from the menus' page).
extern const std::array<const char*, 4> kSpriteSheets;
/// Images the splash scene loads into the texture cache, in this order.
extern const std::array<const char*, 40> pImageResources;
/// Pictures the level scene draws besides pImageResources and the sprite sheets: the bitmap
/// fonts' pages and the tutorial pages. The map's set-up loads them on the image worker and the
/// level's set-up what is still missing, so that no frame of play decodes a picture.
extern const std::array<const char*, 17> kPlayImages;
/// The menus' gui sheet, the pictures the map's level popup draws (its panel, its fonts' pages) and
/// the page of the map's level numbers: the menu's set-up loads them on the image worker, and the
/// map's set-up (preloadMapResources) what is not cached.
extern const std::array<const char*, 5> kMapImages;
/// Loads every picture of kMapImages not cached yet and reads the level popup's fonts (at once, on
/// this thread): the map's set-up calls it, so that a tap on a level decodes nothing, also after a
/// level jump skipped the splash.
void preloadMapResources();
/// The bitmap fonts the scenes draw; read once their pages (in kPlayImages) are in.
extern const std::array<const char*, 12> kPlayFonts;
/// A TrueType font at a size that labels of play are built in (popups, score rows), and the
/// characters they show.
struct TextFace {
    const char* font;
    float size;
    const char* characters;
};
/// The TrueType faces of play: measured ahead, so that a popup built inside a frame lays out its
/// texts from the cache.
extern const std::array<TextFace, 4> kPlayTextFaces;
/// Reads every font of kPlayFonts, measures the faces of kPlayTextFaces, and loads every picture of
/// kPlayImages that is not cached yet and the level scene's popup pictures (at once, on this thread). After
/// the map's loads it finds everything cached; the level scene calls it at set-up, which also covers the
/// runs that skip the map (the level jump, tests). The tutorial's pictures only while tutorialMayOpen(); once
/// it can never open again in this run, they leave the cache (releaseTutorialPictures).
void preloadPlayResources();

/// Queues on the image worker the pictures of play that are not cached (the tutorial's only while it
/// can still open in this run): the map's set-up, so that a level started from it finds them in.
void preloadPlayPicturesAsync();
/// The same for kMapImages: the menu's set-up, so that the map's finds them in.
void preloadMapPicturesAsync();

/// The tutorial's panel and its five pages.
extern const std::array<const char*, 6> kTutorialImages;
/// Whether the level `selectedLevel` opens the tutorial after its target popup: not shown yet in
/// this run (`showHelp`), one of the first three starts of the game, one of the first five levels.
bool tutorialMayOpen();
/// Drops the tutorial's pictures from the texture cache (shown once a run, so after it closes, or
/// when it can no longer open, they would only take memory).
void releaseTutorialPictures();

/// Play's pictures that a level does not draw in its first moments. In a window their pixels wait
/// on disk from the level's set-up (preloadPlayResources parks them) until a step before their use
/// prepares them on the image worker: the score fonts' pages as the board slides in (no match
/// before it rests), the pause panel on the pause button's press (its press animation runs first),
/// the rating panel with the level-completed popup (it follows seconds later), a tutorial page
/// while the page before it shows (each page slides in).
extern const std::array<const char*, 6> kScoreFontPages;
inline constexpr const char* kPausePanel = "game_popup_paused.png";
inline constexpr const char* kRatePanel = "game_popup_rating.png";
/// The sheets of the board and its effects (the second one also holds the level-end stars). The menu
/// and the map draw nothing from them: their set-ups park them (parkPictures), the level's
/// set-up prepares them (the board comes in after the target popup), and the level-end popups,
/// which hide the board, park the first.
extern const std::array<const char*, 2> kBoardSheets;
/// The level backgrounds, one per thirty levels, and level `levelIndex`'s (0-based). The splash
/// parks them as they come in (with play's popup panels: splashPictureParkedUntilPlay), the map
/// prepares a level's on its tap, and the level parks the others at its set-up.
extern const std::array<const char*, 5> kLevelBackgrounds;
const char* levelBackground(int levelIndex);
/// The splash's pictures that only a level draws, and the dimming picture (counted, never drawn).
bool splashPictureParkedUntilPlay(const std::string& picture);
/// The menu's background (drawn at once) and its popups' panels. A level parks them and
/// kMapImages at its set-up; the map prepares the menu's background (its back button leads
/// there), the menu its panels, and the popups that lead out of a level the map's pictures.
extern const std::array<const char*, 3> kMenuImages;
/// The tutorial's page `page` (0 to 4).
std::string tutorialPagePicture(int page);
/// Prepares parked pictures (decoded on the image worker, then held as holdAheadInRenderer
/// says), or parks pictures (TextureCache::park).
void preparePictures(std::span<const char* const> pictures);
void preparePictures(std::initializer_list<const char*> pictures);
void parkPictures(std::span<const char* const> pictures);
void parkPictures(std::initializer_list<const char*> pictures);
/// Hands a picture to the renderer now (Renderer::upload), outside the busy frame that would.
void uploadPicture(eng::Texture* texture);
/// In a window (parking on), hands a full-colour picture loaded ahead to the renderer at once:
/// the window's copy (at the window's scale) is no bigger than its pixels, which it lets go.
/// Palette pictures (a byte a pixel) wait as they are.
void holdAheadInRenderer(eng::Texture* texture);

/// Effects the splash scene preloads, in this order.
extern const std::array<const char*, 25> pSoundResources;
/// The in-level tunes; a level picks one at random.
extern const std::array<const char*, 3> musics;
/// Every background tune, preloaded in this order.
extern const std::array<const char*, 4> kPreloadedMusic;
/// The menu and map tune.
inline constexpr const char* kMenuMusic = "menu_music.mp3";

/// Vertical centre of the visible area in design units.
inline float visibleCenterY() {
    return visibleOrgin.y / 2 + 480;
}

/// Plays an effect once, only while `soundOn`.
void playEffect(const std::string& file);
/// While `musicOn`: stops the tune playing (releasing it) and starts `file` looping.
void startMusic(const std::string& file);

/// Sets `nextRatingCounter` to 5 and `showHelp`, `ratingPlayCounter`, `adsPlayCounter` to 0/false.
void resetPerRunValues();
/// Reads `soundOn` and `musicOn` from the saved settings.
void readAudioSwitches();
