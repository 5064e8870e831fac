# Yoga, the flex layout engine, has no Debian package. Its sources come from the React Native package of npm, checked
# against a pinned hash and kept under .cache/ so that only the first configuration downloads anything.

set(YOGA_PACKAGE react-native@0.76.9)
set(YOGA_SHA256 aef5ca9b8a621db566488b82e46c86ed5662d48b7a1080f8a14a86d5454b97b3)
set(YOGA_CACHE ${PROJECT_SOURCE_DIR}/.cache/yoga-${YOGA_SHA256})
set(YOGA_SOURCE ${YOGA_CACHE}/package/ReactCommon/yoga)

if(NOT EXISTS ${YOGA_SOURCE}/yoga/Yoga.h)
    find_program(NPM npm REQUIRED)
    set(download ${PROJECT_SOURCE_DIR}/.cache/download-${YOGA_SHA256})
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    message(STATUS "Downloading Yoga from ${YOGA_PACKAGE}")
    execute_process(COMMAND ${NPM} pack ${YOGA_PACKAGE} --silent --pack-destination ${download}
                    WORKING_DIRECTORY ${download} RESULT_VARIABLE failed OUTPUT_QUIET)
    file(GLOB archive ${download}/*.tgz)
    if(failed OR NOT archive)
        message(FATAL_ERROR "npm could not fetch ${YOGA_PACKAGE}, which holds the sources of Yoga")
    endif()
    file(SHA256 ${archive} hash)
    if(NOT hash STREQUAL YOGA_SHA256)
        message(FATAL_ERROR "${YOGA_PACKAGE} has the SHA-256 ${hash}, not the pinned ${YOGA_SHA256}")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${download}/tree PATTERNS package/ReactCommon/yoga)
    file(REMOVE_RECURSE ${YOGA_CACHE})
    file(RENAME ${download}/tree ${YOGA_CACHE})
    file(REMOVE_RECURSE ${download})
endif()

file(GLOB_RECURSE yogaSources ${YOGA_SOURCE}/yoga/*.cpp)
add_library(yoga STATIC ${yogaSources})
# Its own code is not ours to warn about, nor to sanitise: Yoga compares floats and shifts bits on purpose.
target_compile_options(yoga PRIVATE -w -fno-sanitize=all -O2)
target_include_directories(yoga SYSTEM PUBLIC ${YOGA_SOURCE})
set_target_properties(yoga PROPERTIES CXX_STANDARD 20 POSITION_INDEPENDENT_CODE ON)
