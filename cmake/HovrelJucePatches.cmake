# Debian's JUCE 7.0.5 stays the JUCE we build with; juce-7.0.5-hardening.patch carries eight changes
# to it (the parameter tree's construction off the message thread, the VST3 wrapper's reading
# of a damaged host chunk, the VST3 wrapper's scan for changed parameters after blocks that
# changed none, an out-of-bounds write in the MP3 decoder, an out-of-bounds read in the GIF
# decoder, the Linux window's clearing of its image under an opaque component before each
# repaint, a parent's painting under an opaque scaled child and the drawing of an opaque image,
# which read every pixel it replaced; the patch file says more). At configure time the patched
# modules are copied into the build tree, patched there, and every target that compiles them
# compiles the copy.
set(HOVREL_JUCE_PATCH ${CMAKE_SOURCE_DIR}/cmake/juce-7.0.5-hardening.patch)
set(HOVREL_PATCHED_MODULES juce_audio_formats juce_audio_processors juce_audio_plugin_client juce_graphics juce_gui_basics)
set(HOVREL_PATCHED_FILES
    juce_audio_formats/codecs/juce_MP3AudioFormat.cpp
    juce_audio_processors/utilities/juce_AudioProcessorValueTreeState.cpp
    juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
    juce_graphics/image_formats/juce_GIFLoader.cpp
    juce_graphics/native/juce_RenderingHelpers.h
    juce_gui_basics/components/juce_Component.cpp
    juce_gui_basics/native/juce_linux_Windowing.cpp)
set(HOVREL_PATCHED_ROOT ${CMAKE_BINARY_DIR}/juce-patched)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HOVREL_JUCE_PATCH})

find_program(HOVREL_PATCH_PROGRAM patch REQUIRED)

# The modules are copied with their timestamps (so that #pragma once still treats a header
# reached through the copy and through the original as one file), except the patched files.
# Those are patched in a staging folder and copied over only when they differ, so that a
# re-configure does not rebuild JUCE.
foreach(module IN LISTS HOVREL_PATCHED_MODULES)
    file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${HOVREL_PATCHED_ROOT}
        PATTERN juce_MP3AudioFormat.cpp EXCLUDE
        PATTERN juce_AudioProcessorValueTreeState.cpp EXCLUDE
        PATTERN juce_VST3_Wrapper.cpp EXCLUDE
        PATTERN juce_GIFLoader.cpp EXCLUDE
        PATTERN juce_RenderingHelpers.h EXCLUDE
        PATTERN juce_Component.cpp EXCLUDE
        PATTERN juce_linux_Windowing.cpp EXCLUDE)
endforeach()

set(staging ${CMAKE_BINARY_DIR}/juce-patched-staging)
file(REMOVE_RECURSE ${staging})
foreach(patched IN LISTS HOVREL_PATCHED_FILES)
    # The shipped sources have CRLF line ends; the patch is kept with LF ones.
    file(READ ${JUCE_MODULES_DIR}/${patched} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE ${staging}/${patched} "${text}")
endforeach()
execute_process(
    COMMAND ${HOVREL_PATCH_PROGRAM} -p1 --forward --quiet -d ${staging} -i ${HOVREL_JUCE_PATCH}
    RESULT_VARIABLE patch_result)
if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "${HOVREL_JUCE_PATCH} does not apply to ${JUCE_MODULES_DIR}")
endif()
foreach(patched IN LISTS HOVREL_PATCHED_FILES)
    file(COPY_FILE ${staging}/${patched} ${HOVREL_PATCHED_ROOT}/${patched} ONLY_IF_DIFFERENT)
endforeach()
file(REMOVE_RECURSE ${staging})

# Points a module target's sources at the patched copy.
function(hovrel_use_patched_sources target module)
    get_target_property(sources ${target} INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${HOVREL_PATCHED_ROOT}/${module}/")
    set_target_properties(${target} PROPERTIES INTERFACE_SOURCES "${sources}")
endfunction()

hovrel_use_patched_sources(juce_audio_formats juce_audio_formats)
hovrel_use_patched_sources(juce_audio_processors juce_audio_processors)
hovrel_use_patched_sources(juce_audio_plugin_client_VST3 juce_audio_plugin_client)
hovrel_use_patched_sources(juce_graphics juce_graphics)
hovrel_use_patched_sources(juce_gui_basics juce_gui_basics)
