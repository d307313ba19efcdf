# Helpers shared by every folder's CMakeLists.txt.

# moraine_library(NAME <target> [DIRS d1 d2 ...] [QT_WIDGETS] [LIBS ...])
# A static library of every .cpp/.c under the listed folders (default: the
# current one, not recursing into ui/ folders, which build their own targets).
function(moraine_library)
    cmake_parse_arguments(ML "QT_WIDGETS;AUTOMOC" "NAME" "DIRS;LIBS;EXCLUDE" ${ARGN})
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
    target_include_directories(${ML_NAME} PUBLIC "${CMAKE_SOURCE_DIR}")
    if(ML_AUTOMOC OR ML_QT_WIDGETS)
        set_target_properties(${ML_NAME} PROPERTIES AUTOMOC ON)
    endif()
    if(ML_LIBS)
        target_link_libraries(${ML_NAME} PUBLIC ${ML_LIBS})
    endif()
endfunction()

# moraine_test(NAME <target> LIBS ...)
# A GoogleTest executable of every .cpp in the current folder, registered
# with CTest one test per case.
function(moraine_test)
    cmake_parse_arguments(MT "AUTOMOC" "NAME" "LIBS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    if(NOT srcs)
        return()
    endif()
    add_executable(${MT_NAME} ${srcs})
    if(MT_AUTOMOC)
        set_target_properties(${MT_NAME} PROPERTIES AUTOMOC ON)
    endif()
    target_include_directories(${MT_NAME} PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${MT_NAME} PRIVATE ${MT_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${MT_NAME} PRIVATE
        MORAINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        MORAINE_TEST_TMP="${CMAKE_BINARY_DIR}/test-tmp")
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

# Called once every target is known (end of the top CMakeLists.txt). The
# tests of a target that links no Qt GUI get the CTest label "core": they run
# headless and, by the test command, in the sanitizer build too; the target
# core_tests builds just them. In a sanitizer build every test also runs with
# the sanitizer's options and suppression files.
function(moraine_finish_tests)
    get_property(tests GLOBAL PROPERTY MORAINE_TEST_TARGETS)
    add_custom_target(core_tests)
    foreach(t IN LISTS tests)
        moraine_links_qt_gui(${t} gui)
        set(props "")
        if(NOT gui)
            add_dependencies(core_tests ${t})
            string(APPEND props " LABELS core")
        endif()
        if(MORAINE_SANITIZER_ENV)
            string(APPEND props " ENVIRONMENT_MODIFICATION \"${MORAINE_SANITIZER_ENV}\"")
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
