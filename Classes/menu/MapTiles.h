// The map's 25 painted tiles, held in memory only near the part of the map on screen: the tiles
// on screen at set-up are there for the first frame, the ones a screen ahead are decoded on the
// image worker as the map scrolls towards them, and tiles further away leave the texture cache
// (and the renderer) until the map comes back to them. All of them go with the map.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Sprite.h"

class MapTiles {
  public:
    static constexpr int kWorlds = 5;
    static constexpr int kTilesPerWorld = 5;
    static constexpr float kWorldHeight = 4265;
    static constexpr float kTileHeight = 900;

    /// The tiles' sprites in `layer` (z-order 0), with mirrored copies beside them when the screen
    /// is wider than the painting; nothing is loaded until place().
    explicit MapTiles(eng::Layer& layer);
    /// Lets the tiles still held leave the cache.
    ~MapTiles();
    MapTiles(const MapTiles&) = delete;
    MapTiles& operator=(const MapTiles&) = delete;

    /// For the layer standing at `layerY`: loads at once what is on screen (set-up), starts the
    /// loads of what is a screen away, and lets go of what is further.
    void place(float layerY, bool atOnce);
    /// Lets every tile go now (the map is being left; its scene may outlive the change a while).
    void releaseAll();
    /// The files of the tiles on screen with the layer standing at `layerY`.
    static std::vector<std::string> filesOnScreen(float layerY);
    /// The tile's file name ("world01_01.png" ...), `index` 0 to 24 bottom to top.
    static std::string fileName(int index);
    /// Whether tile `index` holds its picture now.
    bool holds(int index) const { return tiles_[index].holds; }

  private:
    struct Tile {
        std::string file;
        float bottom = 0; // in the layer
        std::vector<eng::Ptr<eng::Sprite>> sprites;
        bool holds = false;
        bool asked = false;
    };

    void show(Tile& tile, eng::Texture* texture);
    void letGo(Tile& tile);

    std::vector<Tile> tiles_;
    static constexpr eng::Size kTileSize{640, 904};
    // Completions of loads still on their way find out through this whether the map is there.
    std::shared_ptr<MapTiles*> self_;
};
