# The layer order holds for every spelling: in the fixture (two layers, high
# above low), the low layer builds as it is, and fails to build when one of
# its sources reaches the high layer by an include through the include path,
# by a relative include, or by a declaration written by hand.
#   SOURCE_DIR (the repository), WORK_DIR, CXX
file(REMOVE_RECURSE ${WORK_DIR})
set(failures 0)

# build_case(NAME CODE EXPECTED): the fixture with low/reach.cpp holding
# CODE; EXPECTED is a regular expression for the build's failure, or empty
# when it must build.
function(build_case name code expected)
    set(dir ${WORK_DIR}/${name})
    file(COPY ${CMAKE_CURRENT_LIST_DIR}/fixture/ DESTINATION ${dir}/source)
    if(code)
        file(WRITE ${dir}/source/low/reach.cpp "${code}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/source -B ${dir}/build -G Ninja
        -DCMAKE_CXX_COMPILER=${CXX} -DVELKOR_SOURCE_DIR=${SOURCE_DIR}
        RESULT_VARIABLE configured OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT configured EQUAL 0)
        message(SEND_ERROR "${name}: the fixture did not configure:\n${out}\n${err}")
        return()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${dir}/build
        RESULT_VARIABLE built OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(expected STREQUAL "" AND NOT built EQUAL 0)
        message(SEND_ERROR "${name}: the fixture did not build:\n${out}\n${err}")
    elseif(NOT expected STREQUAL "" AND built EQUAL 0)
        message(SEND_ERROR "${name}: the low layer reached the high one and still built")
    elseif(NOT expected STREQUAL "" AND NOT "${out}${err}" MATCHES "${expected}")
        message(SEND_ERROR "${name}: failed otherwise than by ${expected}:\n${out}\n${err}")
    endif()
endfunction()

build_case(as_it_is "" "")
build_case(include_path "#include \"high/high.h\"\nint reach() { return high_value(); }\n"
    "high/high.h: No such file")
build_case(relative_include "#include \"../high/high.h\"\nint reach() { return high_value(); }\n"
    "[.][.]/high/high.h: No such file")
build_case(declared_by_hand "int high_value();\nint reach() { return high_value(); }\n"
    "undefined reference to `high_value")
