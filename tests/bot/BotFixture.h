// Bot tests' fixture: level property lists written inline, a full board of dealt jewels with a
// few settings, and the bundled levels' folder.
#pragma once

#include <string>

namespace bottest {

/// A level file: `settings` is the body of the "setting" dictionary (key/value elements),
/// `cells` the cell entries; with `cells` empty, every square of the board deals a jewel.
inline std::string levelText(const std::string& settings, std::string cells = {}) {
    if (cells.empty()) {
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 8; ++col)
                cells += "<key>r" + std::to_string(row) + "c" + std::to_string(col) +
                         "</key><dict><key>row</key><integer>" + std::to_string(row) +
                         "</integer><key>col</key><integer>" + std::to_string(col) +
                         "</integer><key>jewelType</key><integer>0</integer></dict>";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + cells +
           "<key>setting</key><dict>" + settings + "</dict></dict></plist>";
}

inline std::string resourcesDir() {
    return std::string(LUMORA_SOURCE_DIR) + "/resources/";
}

} // namespace bottest
