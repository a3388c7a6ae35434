# Build settings of the application shell: the two store pages the host opens. Included from the
# top-level CMakeLists.txt after the game's targets exist.
set(LUMORA_MORE_GAMES_URL "https://play.google.com/store/apps/developer?id=Velmark"
    CACHE STRING "Store page of the maker's other games (More games button)")
set(LUMORA_RATE_URL "https://play.google.com/store/apps/details?id=com.velmark.game.lumora"
    CACHE STRING "The game's own store page (rate prompt)")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/Classes/common/NativeUtils.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    LUMORA_MORE_GAMES_URL="${LUMORA_MORE_GAMES_URL}" LUMORA_RATE_URL="${LUMORA_RATE_URL}")
# The leaderboard service (our own lumora-server by default) and the game's credentials with it.
set(LUMORA_SCOREOID_URL "http://127.0.0.1:7480" CACHE STRING "Leaderboard service: scheme, host and port")
set(LUMORA_SCOREOID_API_KEY "3d0a9c57b1e6f24a8c03d7e91b5f62a0c48e7d13" CACHE STRING "Leaderboard API key")
set(LUMORA_SCOREOID_GAME_ID "b7e40c9f25" CACHE STRING "Leaderboard game id")
set_property(SOURCE ${PROJECT_SOURCE_DIR}/Classes/social/ScoreoidSettings.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    LUMORA_SCOREOID_URL="${LUMORA_SCOREOID_URL}" LUMORA_SCOREOID_API_KEY="${LUMORA_SCOREOID_API_KEY}"
    LUMORA_SCOREOID_GAME_ID="${LUMORA_SCOREOID_GAME_ID}")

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
