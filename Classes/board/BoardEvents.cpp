// The event player: what one call of the rules core returned, played on the view's clock. The
// core decides a whole turn at once; here each event shows at its delay (through the scene's
// afterDelay) as sprite actions and sounds, and the core's board and status become the shown
// ones at the instants the rules held them, so the HUD and the state dump read what the
// player sees.
#include <algorithm>
#include <cmath>
#include <memory>

#include "board/GameScene.h"
#include "board/JewelSprite.h"
#include "common/GameGlobals.h"
#include "engine/core/Actions.h"

namespace {

// Two instants of the core's clock closer than this are one (event delays are single precision).
constexpr double kSameInstant = 1e-5;

// The two kinds that playFalls animates together as one wave.
bool isFallOrSpawn(const rules::Event& e) {
    return e.kind == rules::EventKind::Fall || e.kind == rules::EventKind::Spawn;
}

// The row goes first, as in PathPoint; this is not an x, y pair.
GridPoint gridPoint(rules::PathPoint p) {
    return {static_cast<float>(p.row), static_cast<float>(p.col)};
}

// The occupant fields of a square (what travels when a piece moves).
void takeOccupant(rules::Square& to, const rules::Square& from) {
    // Covers such as `fg` are left out on purpose: a piece moves while the ice on its square stays
    // where it is.
    to.jewel = from.jewel;
    to.special = from.special;
    to.iceBombCounter = from.iceBombCounter;
    to.bonusTime = from.bonusTime;
}

// The ice bomb's counter is not compared, so a bomb whose count differs still passes as the same
// piece and keeps its sprite and label.
bool sameOccupant(const rules::Square& a, const rules::Square& b) {
    return a.jewel == b.jewel && a.special == b.special && a.bonusTime == b.bonusTime;
}

} // namespace

// All that the core did at one instant. playEvents gathers these in order of time and playMoment
// plays one as a unit.
struct GameScene::Moment {
    double at = 0; ///< the core's clock
    std::vector<rules::Snapshot> snapshots;
    std::vector<rules::Event> events;
};

// Snapshots carry times of the core's clock, while an event carries a delay counted from
// `callStart`. Both are put on the same clock and sorted into moments; those already due play
// within this call and the rest wait their turn through afterDelay.
void GameScene::playEvents(std::vector<rules::Event> events, double callStart) {
    handBackStream();
    std::vector<Moment> moments;
    auto momentAt = [&moments](double at) -> Moment& {
        // Searching from slightly before `at` also finds a moment that rounding put just ahead of
        // it. With a moment at 12.5, an event at 12.500004 joins it instead of opening a second
        // one.
        auto it = std::lower_bound(moments.begin(), moments.end(), at - kSameInstant,
                                   [](const Moment& m, double t) { return m.at < t; });
        if (it != moments.end() && std::abs(it->at - at) <= kSameInstant) return *it;
        // Inserting at the found place keeps the list sorted, which the search needs. The
        // reference holds only until the next insertion, so callers use it at once.
        Moment& m = *moments.insert(it, Moment{});
        m.at = at;
        return m;
    };
    for (rules::Snapshot& s : game->takeSnapshots())
        momentAt(s.at).snapshots.push_back(std::move(s));
    // Appending keeps the core's order among events of the same moment.
    for (rules::Event& e : events)
        momentAt(callStart + static_cast<double>(e.delay)).events.push_back(std::move(e));

    for (Moment& m : moments) {
        // With callStart and viewClock at 12.0, an event delayed by 0.5 waits 0.5 s. A moment
        // already past has a negative wait and plays straight away.
        const double wait = m.at - viewClock;
        if (wait <= kSameInstant) {
            playMoment(m);
            continue;
        }
        // `moments` ends with this call, so the waiting callback shares ownership of its moment.
        auto moment = std::make_shared<Moment>(std::move(m));
        afterDelay(static_cast<float>(wait), [this, moment] { playMoment(*moment); });
    }
}

void GameScene::playMoment(const Moment& moment) {
    // The values first: what the rules held after the step whose events these are.
    for (const rules::Snapshot& s : moment.snapshots)
        applySnapshot(s);
    const bool anyFall = std::any_of(moment.events.begin(), moment.events.end(), isFallOrSpawn);
    // The first fall or spawn plays the whole wave, as playFalls goes through all events of the
    // moment itself; the later ones are then skipped.
    bool fallsPlayed = false;
    for (const rules::Event& e : moment.events) {
        if (isFallOrSpawn(e)) {
            if (!fallsPlayed) playFalls(moment.events);
            fallsPlayed = true;
            continue;
        }
        // A refill's placements travel with the new jewels' falls, which show the final squares.
        if (e.kind == rules::EventKind::PieceChanged && anyFall) continue;
        playEvent(e, moment.events);
    }
}

void GameScene::applySnapshot(const rules::Snapshot& snapshot) {
    // The old status is kept so that refreshHud can be given it after both shown values have been
    // replaced.
    const rules::GameStatus before = shown;
    shown = snapshot.status;
    shownBoard = snapshot.board;
    refreshHud(before);
}

void GameScene::playEvent(const rules::Event& e, const std::vector<rules::Event>& sameInstant) {
    (void)sameInstant;
    using K = rules::EventKind;
    // May be null. Cases that draw on the cell check for it, while sounds such as the one for
    // SpecialMade play regardless.
    Cell* cell = cellAt(e.pos.row, e.pos.col);
    switch (e.kind) {
    case K::SwapStarted:
    case K::SwapRejected:
        playSwap(e);
        break;
    case K::Hit:
        if (cell) {
            const rules::Square after = cell->newestSquare(e);
            cell->showHit(e.before, after, e.value);
        }
        break;
    case K::SpecialMade:
        if (cell) {
            cell->square = cell->newestSquare(e);
            cell->updateJewels();
        }
        playEffect("special_jewel_appear.mp3");
        break;
    case K::RunCleared:
        playEffect("match_3.mp3");
        break;
    case K::SpecialFired:
        playSpecialFired(e);
        break;
    case K::Combination:
        playCombination(e);
        break;
    case K::PieceChanged:
        if (!cell) break;
        cell->square = cell->newestSquare(e);
        // `shown` already holds this moment's status, because its snapshots were applied before
        // its events.
        if (shown.state == GameState::Bonus)
            cell->updateJewelsWithAnimation();
        else
            cell->updateJewels();
        break;
    case K::TimeAdded:
        showTimeAdded(cell, e.value);
        break;
    case K::IceBombCounted:
        if (!cell) break;
        cell->showIceBombCount(e.value);
        // The count of zero is shown first, then the bomb goes off.
        if (e.value == 0) showIceBombBlast(cell);
        break;
    case K::Frozen:
        if (cell) cell->show(rules::Square(cell->newestSquare(e)));
        break;
    case K::GlueSpread:
        if (cell) cell->showGlueSpread(rules::Square(cell->newestSquare(e)));
        break;
    case K::ShuffleStarted:
        showShuffleStart();
        break;
    case K::Shuffled:
        showShuffled(e.sequence);
        break;
    case K::Hint:
        showHint(e);
        break;
    case K::PhaseChanged:
        playPhase(static_cast<GameState>(e.value));
        break;
    case K::Praise:
        // A gain below 500 has no picture, and then no sound either.
        if (const char* picture = praiseFor(e.value)) {
            showBanner(picture, visibleOrgin.y / 2 + 410,
                       BannerMotion{0.05f, 0.15f, 1.5f, 0.15f, 1.2f, 0.8f, 70, 0.4f});
            playEffect("combo.mp3");
        }
        break;
    case K::LevelEnded:
        if (e.value == 1)
            showLevelCompletedPopup();
        else
            showLevelFailedPopup();
        break;
    case K::MoveCounted:
    case K::Collected:
    case K::StoneBroken:
    case K::TimeTick:
    case K::BonusPaid:
    case K::Settled:
    case K::Fall:
    case K::Spawn:
        break; // shown by the HUD from the values, or by the pieces' own events
    }
}

// Plays all falls and spawns of one instant in two passes: the first lifts the moving sprites out
// of their cells, the second places each in its target and starts it along its path. The cells'
// squares take their final occupants at once; only the sprites travel.
void GameScene::playFalls(const std::vector<rules::Event>& sameInstant) {
    addIceForegroundOnAnimationLayer();
    // Every moving picture leaves its square first: a square a piece falls into may be the one
    // another piece leaves in the same wave.
    struct Lifted {
        eng::Ptr<JewelSprite> sprite;
        eng::Ptr<eng::BitmapLabel> label;
        rules::Square was;
        eng::Vec2 from;
    };
    // One slot for each event under the same index, so the second pass finds what the first
    // lifted. Slots of spawns and other events stay empty.
    std::vector<Lifted> lifted(sameInstant.size());
    for (size_t i = 0; i < sameInstant.size(); ++i) {
        const rules::Event& e = sameInstant[i];
        if (e.kind != rules::EventKind::Fall || e.path.empty()) continue;
        Cell* origin = cellAt(e.path.front().row, e.path.front().col);
        if (origin == nullptr) continue;
        Lifted& l = lifted[i];
        l.sprite = std::exchange(origin->jewelSprite, nullptr);
        l.label = std::exchange(origin->iceBombLabel, nullptr);
        l.was = origin->square;
        // The sprite's place on the board, not within its cell. For an origin at (160, 400) and a
        // target at (160, 240) the sprite later starts at (0, 160) in the target, so it does not
        // jump when it changes cells.
        l.from = origin->position() + (l.sprite ? l.sprite->position() : eng::Vec2{});
        origin->shownSequence = std::max(origin->shownSequence, e.sequence);
        // Empties the origin's occupant fields; a later piece of the wave may fill them in the
        // second pass.
        takeOccupant(origin->square, rules::Square{});
    }
    float longest = 0;
    for (size_t i = 0; i < sameInstant.size(); ++i) {
        const rules::Event& e = sameInstant[i];
        if (!isFallOrSpawn(e)) continue;
        Cell* to = cellAt(e.pos.row, e.pos.col);
        if (to == nullptr) continue;
        // A sprite still here did not leave in this wave, since the first pass cleared the pointer
        // of each one that did.
        if (to->jewelSprite) to->jewelSprite->removeFromParentAndCleanup(true);
        to->jewelSprite = nullptr;
        to->iceBombLabel = nullptr;
        to->shownSequence = std::max(to->shownSequence, e.sequence);
        takeOccupant(to->square, e.square);
        Lifted& l = lifted[i];
        // A lifted sprite is reused when it still shows the right piece. Otherwise it is dropped
        // and the cell draws its new square afresh.
        if (e.kind == rules::EventKind::Fall && l.sprite && sameOccupant(l.was, e.square)) {
            // No cleanup here, as the sprite lives on under its new cell.
            l.sprite->removeFromParentAndCleanup(false);
            to->addChild(l.sprite, 1);
            to->jewelSprite = l.sprite;
            to->iceBombLabel = l.label;
        } else {
            if (l.sprite) l.sprite->removeFromParentAndCleanup(true);
            to->updateJewels();
        }
        if (!to->jewelSprite) continue;
        JewelSprite& sprite = *to->jewelSprite;
        if (e.kind == rules::EventKind::Spawn) {
            // Above the column it was dealt in, which a slide may have left.
            const Cell* dealt = e.path.size() > 1 ? cellAt(e.path[1].row, e.path[1].col) : nullptr;
            // Sprites are placed relative to their cell, so the dealt column becomes a sideways
            // offset. A path of one point names no such column and the jewel starts straight
            // above.
            const float x = dealt ? dealt->position().x - to->position().x : 0;
            // With a startHeight of 560 and the cell at y 200, the jewel starts 360 above its
            // cell.
            sprite.setPosition(x, e.startHeight - to->position().y);
        } else
            sprite.setPosition(l.from - to->position());
        // Points of an earlier move are cleared before this path is added.
        sprite.resetSwap();
        for (const rules::PathPoint& p : e.path)
            sprite.addSwapPoint(gridPoint(p));
        // The ice may come down only after the slowest piece, so the longest of all running times
        // is kept.
        longest = std::max({longest, sprite.runSwapActions(), e.seconds});
    }
    afterDelay(longest, [this] { removeIceForegroundOnAnimationLayer(); });
}

// Only FinalTry and Bonus announce anything; other states pass without a banner.
void GameScene::playPhase(GameState state) {
    if (state == GameState::FinalTry) {
        bool anySpecial = false;
        for (int row = 0; row < kBoardRows && !anySpecial; ++row)
            for (int col = 0; col < kBoardCols && !anySpecial; ++col)
                if (const rules::Square* s = shownBoard.at(row, col))
                    anySpecial = s->jewel != JEWEL_EMPTY && isFiringSpecial(s->special);
        // The final try is announced only when a special that can fire is still on the shown
        // board.
        if (anySpecial) {
            playEffect("final_try.mp3");
            showBanner("final_try_txt.png", visibleOrgin.y / 2 + 450, kEndBannerMotion);
        }
    } else if (state == GameState::Bonus) {
        int bonus = 0;
        // A score goal leaves the bonus at 0 and shows no banner. Elsewhere the moves left count,
        // or, when none are left, one for each full five seconds: 12 seconds give 2, and 4 give
        // none.
        if (shown.goalKind != GoalKind::Score)
            bonus = shown.movesLeft > 0 ? shown.movesLeft : shown.timeLeft / 5;
        if (bonus > 0) {
            playEffect("move_bonus.mp3");
            showBanner(shown.limitedByMoves ? "move_bonus_txt.png" : "time_bonus_txt.png",
                       visibleOrgin.y / 2 + 450, kEndBannerMotion);
        }
    }
}

// The limits are tested from the highest down, so the first match is the best praise: 1100 misses
// 1500 and 1200 and gets "amazing", 500 gets "good" and 499 returns null.
const char* GameScene::praiseFor(int gained) {
    if (gained < 500) return nullptr;
    if (gained >= 1500) return "perfect_txt.png";
    if (gained >= 1200) return "awesome_txt.png";
    if (gained >= 1000) return "amazing_txt.png";
    if (gained >= 700) return "excellent_txt.png";
    return "good_txt.png";
}
