if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
    message(FATAL_ERROR "Soma needs Clang 19 or later: GCC 12 destroys temporaries twice inside co_await "
                        "expressions. Use ./run, ./test or a CMake preset.")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_DEBUG "-O1 -gline-tables-only")

find_program(CCACHE ccache)
if(CCACHE)
    # Without these settings ccache passes over every file that uses a precompiled header.
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

add_compile_options(-pthread)
add_link_options(-pthread -fuse-ld=mold)

# Constructor parameters are named like the fields they fill, and records are filled by naming some of their fields.
set(SOMA_WARNINGS -Wall -Wextra -Wimplicit-fallthrough -Wnon-virtual-dtor -Wno-missing-designated-field-initializers
                  -Wno-missing-field-initializers)

if(SOMA_TESTS)
    list(APPEND SOMA_WARNINGS -Werror)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
