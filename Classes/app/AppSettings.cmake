# Build settings of the application shell: the two store pages the host opens. Included from the
# top-level CMakeLists.txt after the lumora_game target exists.
set(LUMORA_MORE_GAMES_URL "https://play.google.com/store/apps/developer?id=Velmark"
    CACHE STRING "Store page of the maker's other games (More games button)")
set(LUMORA_RATE_URL "https://play.google.com/store/apps/details?id=com.velmark.game.lumora"
    CACHE STRING "The game's own store page (rate prompt)")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/NativeUtils.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    LUMORA_MORE_GAMES_URL="${LUMORA_MORE_GAMES_URL}" LUMORA_RATE_URL="${LUMORA_RATE_URL}")
