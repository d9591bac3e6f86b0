cmake_policy(VERSION 3.25)
# Installs the build into a scratch prefix (or takes PREFIX, an installed
# tree such as an unpacked package), then configures, builds and runs the
# consumer against that tree alone: find_package(velkor VERSION) with the
# project's version, and a newer major version refused; each installed
# header compiled alone (so none needs a header left out); and every
# installed header is one that velkor.h reaches.
#   BUILD_DIR, CONSUMER_DIR, WORK_DIR, CXX, CXX_FLAGS, LINK_FLAGS, VERSION,
#   PREFIX (optional)
file(REMOVE_RECURSE ${WORK_DIR})
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()
if(NOT PREFIX)
    set(PREFIX ${WORK_DIR}/prefix)
    run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} --component development)
endif()
set(configure ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -G Ninja
    -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS}")
string(REGEX MATCH "^[0-9]+" major ${VERSION})
math(EXPR next_major "${major} + 1")
execute_process(COMMAND ${configure} -B ${WORK_DIR}/newer -DVELKOR_WANTED=${next_major}.0
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
    message(FATAL_ERROR "find_package(velkor ${next_major}.0) took version ${VERSION}")
endif()
run(${configure} -B ${WORK_DIR}/build -DVELKOR_WANTED=${VERSION})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/consumer)
if(NOT last_output STREQUAL "${VERSION} 4 ÁRVÍZTŰRŐ\n")
    message(FATAL_ERROR "unexpected output: ${last_output}")
endif()

# Every installed header is part of what the umbrella header includes.
set(include_dir ${PREFIX}/include/velkor)
file(GLOB_RECURSE installed RELATIVE ${include_dir} ${include_dir}/*.h)
run(${CXX} -std=c++20 -M -I${include_dir} -x c++ ${include_dir}/velkor.h)
string(REGEX MATCHALL "${include_dir}/[^ \\\n]+[.]h" reached "${last_output}")
list(TRANSFORM reached REPLACE "^${include_dir}/" "")
list(REMOVE_DUPLICATES reached)
foreach(header ${installed})
    if(NOT header IN_LIST reached)
        message(FATAL_ERROR "${header} is installed, yet velkor.h does not reach it")
    endif()
endforeach()
