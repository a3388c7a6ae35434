// Developer shortcuts that hosts offer on their command line: open a level directly.
#pragma once

class AppDeveloper {
  public:
    /// Opens the level scene for a zero-based level index instead of the running scene (the
    /// sprite sheets are loaded first); false, with a log line, for an index off the map.
    static bool openLevel(int levelIndex);
};
