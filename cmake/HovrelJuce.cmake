# One JUCE configuration for every target that compiles JUCE modules.
set(HOVREL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# A static library of JUCE modules compiled once and shared by several executables.
# Module sources are linked privately (so consumers do not compile them again);
# include paths and module flags are passed on.
function(hovrel_add_juce_library target)
    cmake_parse_arguments(ARG "" "" "MODULES;DEFINITIONS" ${ARGN})
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE ${ARG_MODULES}
        PUBLIC juce::juce_recommended_config_flags PkgConfig::SYSTEM_CODECS)
    target_compile_definitions(${target} PUBLIC ${HOVREL_JUCE_DEFINITIONS} ${ARG_DEFINITIONS}
        JUCE_STANDALONE_APPLICATION=1)
    hovrel_export_juce_usage(${target})
endfunction()

# Passes a target's JUCE include paths and module flags on to whoever links it.
function(hovrel_export_juce_usage target)
    target_include_directories(${target} INTERFACE
        $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE
        $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()
