// Reading a level file (an XML property list) into the rules' level data without the engine:
// the "setting" dictionary and every cell dictionary in file order, numbers read the way the
// game reads them. A file the game would refuse to open is refused here too, with the reason.
#pragma once

#include <optional>
#include <string>

#include "rules/Level.h"

namespace bot {

/// The level in `text`, or none with `error` saying why the game would not open it.
std::optional<rules::LevelData> parseLevel(const std::string& text, std::string& error);
/// The level in the file at `path`, or none with `error` set.
std::optional<rules::LevelData> readLevelFile(const std::string& path, std::string& error);

} // namespace bot
