# Sanitizer builds: -DMORAINE_SANITIZER=address builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer, =thread with
# ThreadSanitizer. A sanitizer report ends the process with an error, so a
# fault makes its test fail instead of scrolling past.
# -DMORAINE_FUZZ=ON (clang only) implies the address build and adds the
# fuzzer's coverage hooks to every library.
set(MORAINE_SANITIZER "" CACHE STRING "Sanitizer build: address (ASan with UBSan), thread (TSan) or empty")
set_property(CACHE MORAINE_SANITIZER PROPERTY STRINGS "" address thread)

if(MORAINE_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "MORAINE_FUZZ needs clang (configure with CC=clang CXX=clang++)")
    endif()
    if(MORAINE_SANITIZER STREQUAL "")
        set(MORAINE_SANITIZER address)
    elseif(NOT MORAINE_SANITIZER STREQUAL "address")
        message(FATAL_ERROR "MORAINE_FUZZ builds with MORAINE_SANITIZER=address only")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# The environment every test of a sanitizer build runs with (see moraine_test);
# the suppression files live with the tests.
set(MORAINE_SANITIZER_ENV "")
set(_moraine_supp "${CMAKE_SOURCE_DIR}/tests/sanitizers")

if(MORAINE_SANITIZER STREQUAL "address")
    # float-cast-overflow is not part of "undefined" in GCC: a NaN or an
    # out-of-range double converted to an integer is undefined all the same.
    set(_moraine_san_flags
        -fsanitize=address,undefined,float-cast-overflow
        -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    set(MORAINE_SANITIZER_ENV
        "ASAN_OPTIONS=set:detect_leaks=1:check_initialization_order=1:detect_stack_use_after_return=1"
        "UBSAN_OPTIONS=set:print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=set:suppressions=${_moraine_supp}/lsan.supp:print_suppressions=0")
elseif(MORAINE_SANITIZER STREQUAL "thread")
    set(_moraine_san_flags -fsanitize=thread -fno-omit-frame-pointer)
    set(MORAINE_SANITIZER_ENV
        "TSAN_OPTIONS=set:suppressions=${_moraine_supp}/tsan.supp:halt_on_error=1:second_deadlock_stack=1")
elseif(NOT MORAINE_SANITIZER STREQUAL "")
    message(FATAL_ERROR "MORAINE_SANITIZER must be address, thread or empty, not '${MORAINE_SANITIZER}'")
endif()

if(_moraine_san_flags)
    add_compile_options(${_moraine_san_flags})
    add_link_options(${_moraine_san_flags})
    # A sanitizer build is for finding faults, not for speed or for stepping
    # through: -O1 with line tables (enough for every report's file and line)
    # compiles in some 60 % of the time of -O2 -g with the sanitizers, which
    # double the compile time of plain -O2 -g.
    foreach(lang C CXX)
        set(CMAKE_${lang}_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
    endforeach()
endif()
