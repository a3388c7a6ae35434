# Build settings of the application shell: the two store pages the host opens. Included from the
# top-level CMakeLists.txt after the lumora_game target exists.
set(LUMORA_MORE_GAMES_URL "https://play.google.com/store/apps/developer?id=Velmark"
    CACHE STRING "Store page of the maker's other games (More games button)")
set(LUMORA_RATE_URL "https://play.google.com/store/apps/details?id=com.velmark.game.lumora"
    CACHE STRING "The game's own store page (rate prompt)")
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/NativeUtils.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    LUMORA_MORE_GAMES_URL="${LUMORA_MORE_GAMES_URL}" LUMORA_RATE_URL="${LUMORA_RATE_URL}")

# Build settings of the social-network link; environment variables of the same names override
# them at run time.
set(LUMORA_PICTURE_ENDPOINT_URL "http://graph.facebook.com"
    CACHE STRING "Scheme and host of the social network's profile-picture endpoint")
set(LUMORA_NETWORK_PROBE_URL "http://graph.facebook.com"
    CACHE STRING "URL the host probes before the game goes online")
set(LUMORA_FACEBOOK_PAGE_ID "lumoragame" CACHE STRING "The game's own page on the social network")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/Classes/social/ChorusSettings.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS LUMORA_PICTURE_ENDPOINT_URL="${LUMORA_PICTURE_ENDPOINT_URL}"
    LUMORA_NETWORK_PROBE_URL="${LUMORA_NETWORK_PROBE_URL}" LUMORA_FACEBOOK_PAGE_ID="${LUMORA_FACEBOOK_PAGE_ID}")
