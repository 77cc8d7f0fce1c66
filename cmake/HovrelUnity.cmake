# Our sources are compiled in unity groups: a few files of one folder included into one
# translation unit, so JUCE's headers, which take most of each file's compile time, are parsed
# once per group instead of once per file. JUCE's own module sources stay as they are.
option(HOVREL_UNITY_BUILD "Compile our sources in groups of files of one folder" ON)
set(HOVREL_UNITY_GROUP_SIZE 8 CACHE STRING "At most this many files of one folder per unity group")

# Groups the given sources of `target` by folder, HOVREL_UNITY_GROUP_SIZE files at most per group.
# The group is a property of the source file in its CMake folder: a file that two targets of one
# folder compile (the engine tests, in the unit and the ThreadSanitizer tests) takes the group of
# the later call in both; each group still holds at most that many files.
function(hovrel_unity_groups target)
    if(NOT HOVREL_UNITY_BUILD)
        return()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes an included source for a header and warns about every class in it that holds a
    # type from an anonymous namespace (test fixtures do); compiled on its own, the file is fine.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    set(files ${ARGN})
    list(SORT files)
    set(folder_of_last "")
    set(count 0)
    foreach(file ${files})
        get_filename_component(folder ${file} DIRECTORY)
        if(NOT folder STREQUAL folder_of_last)
            set(count 0)
            set(folder_of_last ${folder})
        endif()
        math(EXPR group "${count} / ${HOVREL_UNITY_GROUP_SIZE}")
        file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER "${target}_${name}_${group}" group_name)
        set_property(SOURCE ${file} TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP ${group_name})
        math(EXPR count "${count} + 1")
    endforeach()
endfunction()
