# The engine tests once more, built with ThreadSanitizer: the engine code, the tests that need
# only the engine, and the JUCE modules they use, all instrumented (JUCE's spin lock lives in
# juce_core: uninstrumented, its acquire and release would be invisible to the sanitizer).
# Kept small on purpose: no processor, content or editor code, no GUI modules.

# Keeps the files that include nothing from processor/, content/ or editor/.
function(hovrel_engine_only_files out)
    set(kept)
    foreach(file ${ARGN})
        file(STRINGS ${file} foreign REGEX "#include \"(processor|content|editor)/")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
        if(NOT foreign)
            list(APPEND kept ${file})
        endif()
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()

set(HOVREL_TSAN_FLAGS -fsanitize=thread)

hovrel_add_juce_library(HovrelTsanJuce MODULES juce::juce_dsp)
target_compile_options(HovrelTsanJuce PUBLIC ${HOVREL_TSAN_FLAGS})
target_link_options(HovrelTsanJuce PUBLIC ${HOVREL_TSAN_FLAGS})

file(GLOB HOVREL_TSAN_ENGINE_CANDIDATES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
file(GLOB_RECURSE HOVREL_TSAN_TEST_CANDIDATES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/unit/engine/*.cpp)
hovrel_engine_only_files(HOVREL_TSAN_ENGINE_SOURCES ${HOVREL_TSAN_ENGINE_CANDIDATES})
hovrel_engine_only_files(HOVREL_TSAN_TEST_SOURCES ${HOVREL_TSAN_TEST_CANDIDATES})

add_executable(hovrel_tsan_tests
    ${HOVREL_TSAN_ENGINE_SOURCES}
    ${HOVREL_TSAN_TEST_SOURCES}
    support/TestMain.cpp
    support/AllocationGuard.cpp)
target_include_directories(hovrel_tsan_tests PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(hovrel_tsan_tests PRIVATE HovrelTsanJuce GTest::gtest)
hovrel_unity_groups(hovrel_tsan_tests ${HOVREL_TSAN_TEST_SOURCES})

# Some kernels place mappings where the sanitizer does not expect them ("unexpected memory
# mapping"); the runner turns address randomisation off for the test process.
set_target_properties(hovrel_tsan_tests PROPERTIES
    CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_SOURCE_DIR}/support/run-without-aslr.sh)
gtest_discover_tests(hovrel_tsan_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT ${HOVREL_TEST_DISCOVERY_TIMEOUT}
    TEST_PREFIX "tsan."
    PROPERTIES LABELS tsan ENVIRONMENT "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
