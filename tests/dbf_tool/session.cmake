# Runs velkor-dbf (through the emulator on the Windows build) once per line
# of SESSION, in an emptied WORKDIR, and compares what the runs printed on
# standard output, one after the other, with the file EXPECTED.
#
# A line of SESSION is the exit status wanted, then the arguments, all
# separated by TABs. A status written with a star ("0*") wants some output
# but keeps it out of the comparison; a failing status wants a message on
# standard error.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
file(STRINGS ${SESSION} lines ENCODING UTF-8)
set(all "")
foreach(line ${lines})
    string(REPLACE "\t" ";" arguments "${line}")
    list(POP_FRONT arguments wanted)
    string(REPLACE "*" "" status_wanted "${wanted}")
    execute_process(
        COMMAND ${EMULATOR} ${TOOL} ${arguments}
        WORKING_DIRECTORY ${WORKDIR}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE errors)
    if(NOT status STREQUAL status_wanted)
        message(FATAL_ERROR "velkor-dbf ${arguments}: exit status ${status}, wanted ${status_wanted}\n${errors}")
    endif()
    if(NOT status EQUAL 0 AND errors STREQUAL "")
        message(FATAL_ERROR "velkor-dbf ${arguments}: no message on standard error")
    endif()
    if(wanted MATCHES "\\*")
        if(output STREQUAL "")
            message(FATAL_ERROR "velkor-dbf ${arguments}: no output")
        endif()
    else()
        string(APPEND all "${output}")
    endif()
endforeach()
file(READ ${EXPECTED} expected)
if(NOT all STREQUAL expected)
    message(FATAL_ERROR "the output differs from ${EXPECTED}\n--- got:\n${all}\n--- wanted:\n${expected}")
endif()
if(MUST_NOT_EXIST AND EXISTS ${WORKDIR}/${MUST_NOT_EXIST})
    message(FATAL_ERROR "${MUST_NOT_EXIST} was created")
endif()
