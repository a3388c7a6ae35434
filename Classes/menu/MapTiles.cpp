// Which tiles are near the screen, and their loads and releases.
#include "menu/MapTiles.h"

#include <cstdio>

#include "engine/core/SpriteFrame.h"
#include "engine/core/Texture.h"
#include "scenes/ScreenCover.h"

namespace {

// How far beyond the screen, in screen heights, tiles are loaded ahead and kept (apart, so that a
// map moving to and fro about one edge does not load and drop the same tile over and over).
constexpr float kLoadAhead = 1.0f;
constexpr float kKeep = 2.0f;

// A tile's bottom in the map layer, `index` 0 to 24 from the bottom.
float tileBottom(int index) {
    return MapTiles::kWorldHeight * static_cast<float>(index / MapTiles::kTilesPerWorld) +
           MapTiles::kTileHeight * static_cast<float>(index % MapTiles::kTilesPerWorld);
}

// How far a tile of that height lies from the screen, in layer units (0 when it shows).
float distanceFromScreen(float bottom, float height, const eng::Rect& screen) {
    const float top = bottom + height;
    return top < screen.minY() ? screen.minY() - top : bottom > screen.maxY() ? bottom - screen.maxY() : 0;
}

} // namespace

std::vector<std::string> MapTiles::filesOnScreen(float layerY) {
    const eng::Rect screen = visibleArea();
    std::vector<std::string> files;
    for (int index = 0; index < kWorlds * kTilesPerWorld; ++index)
        if (distanceFromScreen(tileBottom(index) + layerY, kTileSize.height, screen) == 0)
            files.push_back(fileName(index));
    return files;
}

std::string MapTiles::fileName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "world0%d_0%d.png", index / kTilesPerWorld + 1,
                  index % kTilesPerWorld + 1);
    return name;
}

MapTiles::MapTiles(eng::Layer& layer) : self_(std::make_shared<MapTiles*>(this)) {
    const bool wide = visibleArea().minX() < 0;
    for (int index = 0; index < kWorlds * kTilesPerWorld; ++index) {
        Tile tile;
        tile.file = fileName(index);
        tile.bottom = tileBottom(index);
        // The painting continues mirrored past its sides on a screen wider than 2:3.
        for (float side : wide ? std::vector<float>{0, -1, 1} : std::vector<float>{0}) {
            auto sprite = eng::Sprite::create();
            sprite->setContentSize(kTileSize);
            sprite->setAnchorPoint(eng::Vec2(0.5f, 0));
            sprite->setPosition(320 + side * kTileSize.width, tile.bottom);
            if (side != 0) sprite->setScaleX(-1);
            layer.addChild(sprite, 0);
            tile.sprites.push_back(sprite);
        }
        tiles_.push_back(std::move(tile));
    }
}

MapTiles::~MapTiles() {
    *self_ = nullptr;
    releaseAll();
}

void MapTiles::releaseAll() {
    for (Tile& tile : tiles_)
        letGo(tile);
}

void MapTiles::place(float layerY, bool atOnce) {
    const eng::Rect screen = visibleArea();
    const float height = screen.size.height;
    auto& cache = eng::TextureCache::instance();
    for (Tile& tile : tiles_) {
        const float distance = distanceFromScreen(tile.bottom + layerY, kTileSize.height, screen);
        if (tile.holds || tile.asked) {
            if (distance > kKeep * height) letGo(tile);
            continue;
        }
        if (distance == 0 && atOnce) {
            show(tile, cache.load(tile.file).get()); // the first frame shows it
        } else if (distance > kLoadAhead * height) {
            if (atOnce) cache.remove(tile.file); // preloaded by the splash, far from here
        } else {
            tile.asked = true;
            std::weak_ptr<MapTiles*> map = self_;
            cache.loadAsync(tile.file,
                            [map, index = static_cast<size_t>(&tile - tiles_.data())](eng::Texture* texture) {
                                const auto alive = map.lock();
                                MapTiles* tiles = alive ? *alive : nullptr;
                                if (tiles && tiles->tiles_[index].asked) {
                                    tiles->show(tiles->tiles_[index], texture);
                                } else if (!tiles || !tiles->tiles_[index].holds) {
                                    // Let go (or the map gone) while it was on its way.
                                    eng::TextureCache::instance().remove(fileName(static_cast<int>(index)));
                                }
                            });
        }
    }
}

void MapTiles::show(Tile& tile, eng::Texture* texture) {
    tile.asked = false;
    // A missing tile was logged by the cache; the map shows none there.
    if (!texture || texture->isPlaceholder()) return;
    tile.holds = true;
    for (const auto& sprite : tile.sprites)
        sprite->setSpriteFrame(eng::SpriteFrame::createFromTexture(eng::Ptr<eng::Texture>(texture)));
}

void MapTiles::letGo(Tile& tile) {
    tile.asked = false;
    if (!tile.holds) return;
    tile.holds = false;
    for (const auto& sprite : tile.sprites) {
        sprite->setSpriteFrame(eng::SpriteFrame::createPlaceholder(tile.file));
        sprite->setContentSize(kTileSize);
    }
    eng::TextureCache::instance().remove(tile.file);
}
