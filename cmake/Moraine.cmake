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
