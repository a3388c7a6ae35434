# Helpers for the test suites: one GoogleTest executable per room of tests/.
include(GoogleTest)

# lumora_add_test_suite(name sources...): a GoogleTest executable linked with everything the game
# and its hosts are made of, its cases registered with CTest.
function(lumora_add_test_suite name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE lumora_desktop lumora_game lumora_engine_sdl lumora_engine
        GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE LUMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        LUMORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()

# lumora_add_rules_test_suite(name sources...): a GoogleTest executable of the board rules alone,
# linked with nothing of the engine, the scenes or the hosts.
function(lumora_add_rules_test_suite name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE lumora_rules GTest::gtest GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# The interpreter of the process tests' checkers: the distribution's, which has the Python Imaging
# Library that bootstrap installs, before any other python3 on PATH.
find_program(LUMORA_TEST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT LUMORA_TEST_PYTHON)
    find_program(LUMORA_TEST_PYTHON python3)
endif()
