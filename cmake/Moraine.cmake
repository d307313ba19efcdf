# Helpers shared by every folder's CMakeLists.txt.

# A library's sources, like the tests' (below), spend most of their compile
# time on the headers they share with the other sources of their library (Qt,
# the standard library, the program's own), so each library compiles as a
# few shared translation units of this many of its .cpp files each (0 or 1:
# each source alone, as for a debugging session). The plain build and the
# sanitizer build compile the same units: the code tested is the code
# shipped. Sources of one unit share a scope: two files of a library must not
# define the same helper at file scope, in an anonymous namespace or not
# (give it a name that says what it does, or put a helper both need in one
# place), nor leave a macro or a using-directive behind, nor count on being
# the first to include a header. A .c file, and a .cpp file given compile
# options of its own or named in moraine_library(... ALONE file.cpp),
# compiles on its own.
set(MORAINE_UNITY_BATCH 8 CACHE STRING "Library sources per translation unit (0: each alone)")

# moraine_library(NAME <target> [DIRS d1 d2 ...] [QT_WIDGETS] [LIBS ...]
#                 [ALONE file.cpp ...])
# A static library of every .cpp/.c under the listed folders (default: the
# current one, not recursing into ui/ folders, which build their own targets),
# its .cpp files in shared translation units (see MORAINE_UNITY_BATCH) but
# for the ALONE ones (by name, or by path from the current folder).
function(moraine_library)
    cmake_parse_arguments(ML "QT_WIDGETS;AUTOMOC" "NAME" "DIRS;LIBS;EXCLUDE;ALONE" ${ARGN})
    if(NOT ML_DIRS)
        set(ML_DIRS ".")
    endif()
    set(srcs "")
    foreach(d IN LISTS ML_DIRS)
        file(GLOB found CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c"
            "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.h")
        list(APPEND srcs ${found})
    endforeach()
    foreach(ex IN LISTS ML_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "${ex}")
    endforeach()
    set(compiled ${srcs})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
    if(NOT compiled)
        # Nothing to compile yet: an interface target keeps dependants linking.
        add_library(${ML_NAME} INTERFACE)
        target_include_directories(${ML_NAME} INTERFACE "${CMAKE_SOURCE_DIR}")
        if(ML_LIBS)
            target_link_libraries(${ML_NAME} INTERFACE ${ML_LIBS})
        endif()
        return()
    endif()
    add_library(${ML_NAME} STATIC ${srcs})
    moraine_units(${ML_NAME} "${srcs}" ${MORAINE_UNITY_BATCH} "sources" "${ML_ALONE}")
    target_include_directories(${ML_NAME} PUBLIC "${CMAKE_SOURCE_DIR}")
    if(ML_AUTOMOC OR ML_QT_WIDGETS)
        set_target_properties(${ML_NAME} PROPERTIES AUTOMOC ON)
    endif()
    if(ML_LIBS)
        target_link_libraries(${ML_NAME} PUBLIC ${ML_LIBS})
    endif()
endfunction()

# The tests' own sources are compiled for speed of building, not of running:
# the code under test keeps the build type's optimisation, and line tables are
# enough for a failing test's backtrace (-DMORAINE_TEST_COMPILE_OPTIONS= for a
# debugging session). With the sanitizers a test source compiles at -O0 in
# half the time it takes at -O1.
if(MORAINE_SANITIZER)
    set(_moraine_test_options -O0 -g1)
else()
    set(_moraine_test_options -O1 -g1)
endif()
set(MORAINE_TEST_COMPILE_OPTIONS ${_moraine_test_options} CACHE STRING "Extra compile options of test sources")

# A test source spends most of its compile time on the headers it shares with
# the other tests of its folder (GoogleTest, Qt, the program's own), so a
# folder's tests compile as a few translation units of this many sources
# each (0 or 1: each source alone, as for a debugging session). Sources of one
# unit share a scope: two files of a folder must not define the same helper
# at file scope, in an anonymous namespace or not, nor leave a macro or a
# using-directive behind; a file that has to stay alone is named in its
# folder's moraine_test(... ALONE file.cpp).
set(MORAINE_TEST_UNITY_BATCH 8 CACHE STRING "Test sources per translation unit (0: each alone)")

# moraine_units(<target> <sources> <batch> <kind> <alone files>)
# Compiles a target's .cpp files among <sources> as shared translation units
# of <batch> of them each, in name order (nothing when <batch> is below 2,
# and each file compiles alone); the files named alone (by name, or
# by path from the current folder) are left out, to compile on their own, as
# is any file given compile options or definitions of its own, which a unit
# would not pass on. A unit includes its sources by their paths from the
# checkout's top (found through the target's include path), so a clean clone
# in another folder writes the same units and the compiler cache finds what
# an earlier clone compiled (CMake's own unity files name their sources by
# absolute path). The sources stay in the target as headers, for editors; the
# compiler sees them through their unit. <kind> names the sources in the
# unit's first line ("tests", "sources").
function(moraine_units target sources batch kind alone)
    if(NOT batch GREATER 1)
        return()
    endif()
    set(all ${sources})
    list(FILTER all INCLUDE REGEX "\\.cpp$")
    list(SORT all)
    set(result "")
    set(shared "")
    foreach(src IN LISTS all)
        get_filename_component(name "${src}" NAME)
        file(RELATIVE_PATH local "${CMAKE_CURRENT_SOURCE_DIR}" "${src}")
        get_source_file_property(options "${src}" COMPILE_OPTIONS)
        get_source_file_property(definitions "${src}" COMPILE_DEFINITIONS)
        if(name IN_LIST alone OR local IN_LIST alone OR options OR definitions)
            list(APPEND result "${src}")
        else()
            list(APPEND shared "${src}")
        endif()
    endforeach()
    set_source_files_properties(${shared} PROPERTIES HEADER_FILE_ONLY ON)
    # Options given to a member after this point would be lost in its unit:
    # the folder's end checks that none was.
    get_property(checked DIRECTORY PROPERTY MORAINE_UNIT_MEMBERS SET)
    if(NOT checked)
        cmake_language(DEFER CALL moraine_check_units)
    endif()
    set_property(DIRECTORY APPEND PROPERTY MORAINE_UNIT_MEMBERS ${shared})
    list(LENGTH shared count)
    set(start 0)
    while(start LESS count)
        math(EXPR stop "${start} + ${batch}")
        if(stop GREATER count)
            set(stop ${count})
        endif()
        set(text "// Generated by the build: a shared translation unit of ${target}'s ${kind}.\n")
        set(i ${start})
        while(i LESS stop)
            list(GET shared ${i} member)
            file(RELATIVE_PATH rel "${CMAKE_SOURCE_DIR}" "${member}")
            string(APPEND text "#include \"${rel}\"\n")
            math(EXPR i "${i} + 1")
        endwhile()
        math(EXPR index "${start} / ${batch}")
        set(unit "${CMAKE_CURRENT_BINARY_DIR}/${target}_units/unit_${index}.cpp")
        file(CONFIGURE OUTPUT "${unit}" CONTENT "${text}")
        list(APPEND result "${unit}")
        set(start ${stop})
    endwhile()
    target_sources(${target} PRIVATE ${result})
endfunction()

# At a folder's end: fails the configure when a source compiled in a shared
# unit was given compile options or definitions of its own (name it ALONE).
function(moraine_check_units)
    get_property(members DIRECTORY PROPERTY MORAINE_UNIT_MEMBERS)
    foreach(src IN LISTS members)
        get_source_file_property(options "${src}" COMPILE_OPTIONS)
        get_source_file_property(definitions "${src}" COMPILE_DEFINITIONS)
        if(options OR definitions)
            message(FATAL_ERROR "${src} has compile options of its own but is compiled in a shared unit: "
                "name it ALONE")
        endif()
    endforeach()
endfunction()

# moraine_test_paths(<target> NAME value [NAME value ...])
# Gives the target's sources the macros NAME, each a C string with its value
# (generator expressions allowed), read at run time from a file the build
# generates for the target (tests/support/TestPaths.h says why). May be called
# more than once for one target.
function(moraine_test_paths target)
    get_target_property(generated ${target} MORAINE_TEST_PATHS_FILE)
    if(NOT generated)
        set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp")
        set_target_properties(${target} PROPERTIES MORAINE_TEST_PATHS_FILE "${generated}")
        file(GENERATE OUTPUT "${generated}" CONTENT
"// Generated by the build: the paths this target was given.
#include \"tests/support/TestPaths.h\"
#include <cstring>

namespace moraine_test {

const char* Path(const char* name)
{
    static const char* const table[][2] = {
$<JOIN:$<TARGET_GENEX_EVAL:${target},$<TARGET_PROPERTY:${target},MORAINE_TEST_PATH_ENTRIES>>,\n>
    };
    for (const auto& entry : table)
        if (std::strcmp(entry[0], name) == 0)
            return entry[1];
    return \"\";
}

} // namespace moraine_test
")
        target_sources(${target} PRIVATE "${generated}")
        target_compile_options(${target} PRIVATE -include tests/support/TestPaths.h)
    endif()
    while(ARGN)
        list(POP_FRONT ARGN name value)
        set_property(TARGET ${target} APPEND PROPERTY MORAINE_TEST_PATH_ENTRIES "        {\"${name}\", \"${value}\"},")
        target_compile_definitions(${target} PRIVATE "${name}=::moraine_test::Path(\"${name}\")")
    endwhile()
endfunction()

# moraine_test(NAME <target> LIBS ... [ALONE file.cpp ...] [WEB])
# A GoogleTest executable of every .cpp in the current folder, registered
# with CTest one test per case. The ALONE files compile on their own, outside
# the folder's shared translation units (see MORAINE_TEST_UNITY_BATCH).
# WEB: the tests show web pages, which the web engine paints only on a real
# display: each runs on a display of its own under xvfb-run (on the X11
# platform, Chromium's sandbox off as these machines run tests as root),
# one at a time, with the CTest label "web".
function(moraine_test)
    cmake_parse_arguments(MT "AUTOMOC;WEB" "NAME" "LIBS;ALONE" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(NOT srcs)
        return()
    endif()
    add_executable(${MT_NAME} ${srcs})
    moraine_units(${MT_NAME} "${srcs}" ${MORAINE_TEST_UNITY_BATCH} "tests" "${MT_ALONE}")
    if(MT_AUTOMOC)
        set_target_properties(${MT_NAME} PROPERTIES AUTOMOC ON)
    endif()
    target_include_directories(${MT_NAME} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${MT_NAME} PRIVATE ${MT_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_options(${MT_NAME} PRIVATE ${MORAINE_TEST_COMPILE_OPTIONS})
    moraine_test_paths(${MT_NAME}
        MORAINE_SOURCE_DIR "${CMAKE_SOURCE_DIR}"
        MORAINE_TEST_TMP "${CMAKE_BINARY_DIR}/test-tmp")
    if(MT_WEB)
        find_program(MORAINE_XVFB_RUN xvfb-run REQUIRED)
        set_target_properties(${MT_NAME} PROPERTIES
            CROSSCOMPILING_EMULATOR "${MORAINE_XVFB_RUN};--auto-servernum;--server-args=-screen 0 1280x1024x24")
        set_property(GLOBAL APPEND PROPERTY MORAINE_WEB_TEST_TARGETS ${MT_NAME})
    endif()
    gtest_discover_tests(${MT_NAME}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    set_property(GLOBAL APPEND PROPERTY MORAINE_TEST_TARGETS ${MT_NAME})
endfunction()

# True in <out> when <target> links Qt's GUI module, directly or through any
# library it links (Qt6::Widgets brings Qt6::Gui along).
function(moraine_links_qt_gui target out)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue item)
        # $<LINK_ONLY:x> and similar wrappers name a library all the same.
        string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" item "${item}")
        if(item IN_LIST seen OR NOT TARGET "${item}")
            continue()
        endif()
        list(APPEND seen "${item}")
        get_target_property(aliased "${item}" ALIASED_TARGET)
        if(aliased)
            set(item "${aliased}")
        endif()
        if(item MATCHES "^Qt6?::Gui(Private)?$")
            set(${out} TRUE PARENT_SCOPE)
            return()
        endif()
        get_target_property(type "${item}" TYPE)
        get_target_property(imported "${item}" IMPORTED)
        if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
            get_target_property(libs "${item}" LINK_LIBRARIES)
            if(libs)
                list(APPEND queue ${libs})
            endif()
        endif()
        get_target_property(libs "${item}" INTERFACE_LINK_LIBRARIES)
        if(libs)
            list(APPEND queue ${libs})
        endif()
    endwhile()
    set(${out} FALSE PARENT_SCOPE)
endfunction()

# moraine_window_tests(ALL <target>... CI <target>...)
# Test targets of windows that the sanitizer builds run too: those that start
# the real main frame or the real program, and the drawing tests beside them.
# All of them get the CTest label "windows" (target window_tests builds them
# and the program, for scripts/test-asan-gui); those after CI also get
# "windows-ci" (target window_tests_ci), the share the test command runs.
function(moraine_window_tests)
    cmake_parse_arguments(MW "" "" "ALL;CI" ${ARGN})
    set_property(GLOBAL APPEND PROPERTY MORAINE_WINDOW_TEST_TARGETS ${MW_ALL} ${MW_CI})
    set_property(GLOBAL APPEND PROPERTY MORAINE_WINDOW_CI_TEST_TARGETS ${MW_CI})
endfunction()

# Called once every target is known (end of the top CMakeLists.txt). The
# tests of a target that links no Qt GUI get the CTest label "core": they run
# headless and, by the test command, in the sanitizer build too; the target
# core_tests builds just them. Window tests get their labels (see
# moraine_window_tests). In a sanitizer build every test also runs with
# the sanitizer's options and suppression files.
function(moraine_finish_tests)
    get_property(tests GLOBAL PROPERTY MORAINE_TEST_TARGETS)
    get_property(windowTests GLOBAL PROPERTY MORAINE_WINDOW_TEST_TARGETS)
    get_property(windowCiTests GLOBAL PROPERTY MORAINE_WINDOW_CI_TEST_TARGETS)
    get_property(webTests GLOBAL PROPERTY MORAINE_WEB_TEST_TARGETS)
    add_custom_target(core_tests)
    # The program runs need the program and its driver beside the tests.
    add_custom_target(window_tests)
    add_custom_target(window_tests_ci)
    add_dependencies(window_tests terminal feedlink)
    add_dependencies(window_tests_ci terminal feedlink)
    foreach(t IN LISTS windowTests)
        if(NOT TARGET ${t} OR NOT t IN_LIST tests)
            message(FATAL_ERROR "moraine_window_tests: ${t} is no test target")
        endif()
    endforeach()
    foreach(t IN LISTS tests)
        moraine_links_qt_gui(${t} gui)
        set(props "")
        set(labels "")
        if(NOT gui)
            add_dependencies(core_tests ${t})
            list(APPEND labels core)
        endif()
        # The tests that run the real program or its whole frame end to end
        # (scripts/test-repeat runs them under load): label "e2e".
        get_target_property(srcdir ${t} SOURCE_DIR)
        if(srcdir MATCHES "/tests/(.*/)?(terminal|liveterminal|e2e|demo|program)$")
            list(APPEND labels e2e)
        endif()
        if(t IN_LIST windowTests)
            add_dependencies(window_tests ${t})
            list(APPEND labels windows)
        endif()
        if(t IN_LIST windowCiTests)
            add_dependencies(window_tests_ci ${t})
            list(APPEND labels windows-ci)
        endif()
        if(t IN_LIST webTests)
            list(APPEND labels web)
            string(APPEND props " RESOURCE_LOCK xvfb ENVIRONMENT \"QT_QPA_PLATFORM=xcb;QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox\"")
        endif()
        if(labels)
            string(JOIN ";" labels ${labels})
            string(APPEND props " LABELS \"${labels}\"")
        endif()
        if(MORAINE_SANITIZER_ENV)
            set(sanitizerEnv ${MORAINE_SANITIZER_ENV})
            # The web engine's own code (Chromium, not built with the
            # sanitizer) frees some objects through a base of another size;
            # the check stays on for every other test.
            if(t IN_LIST webTests AND MORAINE_SANITIZER STREQUAL "address")
                list(APPEND sanitizerEnv "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
            endif()
            string(JOIN ";" sanitizerEnv ${sanitizerEnv})
            string(APPEND props " ENVIRONMENT_MODIFICATION \"${sanitizerEnv}\"")
        endif()
        if(NOT props)
            continue()
        endif()
        # The discovered test names exist only when CTest reads the folder's
        # test file, so the properties are set by a file it reads after them.
        get_target_property(dir ${t} BINARY_DIR)
        set(file "${dir}/${t}_properties.cmake")
        file(WRITE "${file}"
            "if(${t}_TESTS)\n"
            "  set_tests_properties(\${${t}_TESTS} PROPERTIES${props})\n"
            "endif()\n")
        set_property(DIRECTORY "${dir}" APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
    endforeach()
endfunction()

# Adds every sub-folder (at any depth) that holds a CMakeLists.txt.
function(moraine_add_subfolders)
    file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}"
        "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
    list(SORT lists)
    foreach(l IN LISTS lists)
        get_filename_component(d "${l}" DIRECTORY)
        add_subdirectory("${d}")
    endforeach()
endfunction()

# moraine_bench(NAME <target> LIBS ...)
# A Google Benchmark executable of every .cpp in the current folder.
function(moraine_bench)
    cmake_parse_arguments(MB "" "NAME" "LIBS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT srcs)
        return()
    endif()
    add_executable(${MB_NAME} ${srcs})
    target_include_directories(${MB_NAME} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${MB_NAME} PRIVATE ${MB_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
endfunction()
