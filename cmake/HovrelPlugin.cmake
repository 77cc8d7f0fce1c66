# The plug-in: shared code (static library "Hovrel") and the VST3 bundle (Hovrel_VST3).
juce_add_plugin(Hovrel
    PRODUCT_NAME "Hovrel"
    COMPANY_NAME "Corvelta Audio"
    VERSION 1.0.5
    PLUGIN_MANUFACTURER_CODE Wqnt
    PLUGIN_CODE Hvxr
    FORMATS VST3
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Sampler
    COPY_PLUGIN_AFTER_BUILD FALSE)

file(GLOB_RECURSE HOVREL_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/processor/*.cpp
    ${CMAKE_SOURCE_DIR}/engine/*.cpp
    ${CMAKE_SOURCE_DIR}/content/*.cpp
    ${CMAKE_SOURCE_DIR}/editor/*.cpp)
target_sources(Hovrel PRIVATE ${HOVREL_SOURCES})
hovrel_unity_groups(Hovrel ${HOVREL_SOURCES})

# The engine reads neither errno nor the floating-point exception flags. Without them the compiler
# turns the selects and square roots of the engine's block loops into vector instructions; the
# values computed are the same.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    file(GLOB HOVREL_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
    set_source_files_properties(${HOVREL_ENGINE_SOURCES} PROPERTIES COMPILE_OPTIONS "-fno-math-errno;-fno-trapping-math")
endif()
target_include_directories(Hovrel PUBLIC ${CMAKE_SOURCE_DIR})

target_compile_definitions(Hovrel PUBLIC ${HOVREL_JUCE_DEFINITIONS})

# In a build with tests, every jassert of the module (ours and JUCE's) is checked in Release too
# and reported on standard error, where the host tests look for it. One definition on the
# existing targets costs a single rebuild of them, where a second module would cost a second
# build of JUCE on every build.
option(HOVREL_LOG_ASSERTIONS "Check and log jasserts in Release (the host tests fail on a logged one)"
    ${HOVREL_BUILD_TESTS})
if(HOVREL_LOG_ASSERTIONS)
    target_compile_definitions(Hovrel PUBLIC JUCE_LOG_ASSERTIONS=1)
endif()

target_link_libraries(Hovrel
    PRIVATE
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        HovrelResources
        PkgConfig::SYSTEM_CODECS
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)
hovrel_export_juce_usage(Hovrel)
