# JUCE compiled once for our own VST3 host side: the command-line host and the tests
# that load the built module as a host would.
hovrel_add_juce_library(HovrelHostJuce
    MODULES
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_basics
        juce::juce_events
    DEFINITIONS
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1)

# Loading the built module, rendering and writing WAV files, shared by tools and tests.
file(GLOB HOVREL_HOSTKIT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/hostkit/*.cpp)
add_library(HovrelHostKit STATIC ${HOVREL_HOSTKIT_SOURCES})
hovrel_unity_groups(HovrelHostKit ${HOVREL_HOSTKIT_SOURCES})
target_include_directories(HovrelHostKit PUBLIC ${CMAKE_SOURCE_DIR})
# The editor checks count the display's windows on an Xlib connection of their own, and the
# host tests click and type into the window through XTest and see it draw through DAMAGE.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11 xtst xdamage)
target_link_libraries(HovrelHostKit PUBLIC HovrelHostJuce PRIVATE PkgConfig::X11)
add_dependencies(HovrelHostKit Hovrel_VST3)
get_target_property(HOVREL_VST3_BUNDLE Hovrel_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
target_compile_definitions(HovrelHostKit PUBLIC HOVREL_VST3_BUNDLE="${HOVREL_VST3_BUNDLE}")
