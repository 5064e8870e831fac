# Every folder declares its target with one of these functions. A target is made of the .cpp files in and below its
# folder, leaving out subfolders that have a CMakeLists.txt of their own.

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)

# Makes PkgConfig::<name> from pkg-config modules.
function(soma_find name)
    pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
endfunction()

# Adds the folder if it has a CMakeLists.txt, and otherwise looks for such folders below it.
function(soma_add_folders)
    foreach(folder IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH folder)
        if(EXISTS ${folder}/CMakeLists.txt)
            add_subdirectory(${folder})
        else()
            soma_add_subfolders(${folder})
        endif()
    endforeach()
endfunction()

function(soma_add_subfolders parent)
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true ${parent}/*)
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${entry})
            soma_add_folders(${entry})
        endif()
    endforeach()
endfunction()

function(soma_sources result)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
    file(GLOB_RECURSE ownTargets */CMakeLists.txt)
    foreach(listFile IN LISTS ownTargets)
        cmake_path(GET listFile PARENT_PATH folder)
        file(GLOB_RECURSE theirs ${folder}/*.cpp)
        list(REMOVE_ITEM sources ${theirs})
    endforeach()
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

add_library(soma_options INTERFACE)
target_include_directories(soma_options INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
target_compile_options(soma_options INTERFACE ${SOMA_WARNINGS})
target_link_libraries(soma_options INTERFACE fmt::fmt glm::glm)

# Precompiles a header once, for other targets to reuse.
function(soma_precompiled name header)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE soma_options ${ARGN})
    target_precompile_headers(${name} PRIVATE ${header})
endfunction()

soma_precompiled(soma_pch ${PROJECT_SOURCE_DIR}/cmake/pch.h)

# soma_library(<name> [PUBLIC <libraries>] [PRIVATE <libraries>])
function(soma_library name)
    soma_sources(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC soma_options ${ARGN})
    target_precompile_headers(${name} REUSE_FROM soma_pch)
endfunction()

# soma_program(<name> <libraries>): the folder's main.cpp.
function(soma_program name)
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE soma_options ${ARGN})
    target_precompile_headers(${name} REUSE_FROM soma_pch)
endfunction()

# Test code is not optimised: it compiles several times faster and is not where the time goes.
function(soma_compile_as_test name)
    target_compile_options(${name} PRIVATE -O0)
    target_precompile_headers(${name} REUSE_FROM soma_test_pch)
endfunction()

# soma_test_library(<name> <libraries>): fixtures and drivers that several test programs share.
function(soma_test_library name)
    soma_sources(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC soma_options GTest::gmock ${ARGN})
    soma_compile_as_test(${name})
endfunction()

# soma_tests(<name> <libraries>): a test program; CTest runs each of its tests in a process of its own.
function(soma_tests name)
    soma_sources(sources)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE test_main test_support ${ARGN})
    soma_compile_as_test(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

soma_find(Httplib cpp-httplib)
