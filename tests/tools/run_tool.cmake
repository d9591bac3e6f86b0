# Runs one command-line tool of the build (through the emulator on the
# Windows build) and checks what it does:
#   TOOL, EMULATOR (may be empty), WORKDIR, ARGS (a list),
#   EXPECTED       file whose bytes standard output must equal,
#   STATUS         the exit status wanted (default 0),
#   MUST_NOT_EXIST a path that must not exist afterwards,
#   WANT_STDERR    when true, standard error must not be empty,
#   NO_STDERR      when true, standard error must be empty,
#   STDOUT_MATCHES, STDERR_MATCHES
#                  regular expressions that standard output and standard
#                  error must match,
#   MAKE_FILE      a file made before the run and removed after it: a copy
#                  of MAKE_FROM, or a sparse file of MAKE_SIZE bytes,
#   OUTPUT_FILE    where standard output goes instead (such as /dev/full).
# Standard error never holds a CR: a message ends in LF on both builds.
if(NOT DEFINED STATUS)
    set(STATUS 0)
endif()
if(MAKE_FILE AND MAKE_FROM)
    file(COPY_FILE ${MAKE_FROM} ${MAKE_FILE})
elseif(MAKE_FILE)
    file(WRITE ${MAKE_FILE} "")
    execute_process(COMMAND truncate -s ${MAKE_SIZE} ${MAKE_FILE} RESULT_VARIABLE made)
    if(NOT made EQUAL 0)
        file(REMOVE ${MAKE_FILE})
        message(FATAL_ERROR "could not make the sparse file ${MAKE_FILE}")
    endif()
endif()
if(OUTPUT_FILE)
    set(output_to OUTPUT_FILE ${OUTPUT_FILE})
else()
    set(output_to OUTPUT_VARIABLE output)
endif()
execute_process(
    COMMAND ${EMULATOR} ${TOOL} ${ARGS}
    WORKING_DIRECTORY ${WORKDIR}
    RESULT_VARIABLE status
    ${output_to}
    ERROR_VARIABLE errors)
if(MAKE_FILE)
    file(REMOVE ${MAKE_FILE})
endif()
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "exit status ${status}, wanted ${STATUS}\n${errors}")
endif()
if(WANT_STDERR AND errors STREQUAL "")
    message(FATAL_ERROR "no message on standard error")
endif()
if(errors MATCHES "\r")
    message(FATAL_ERROR "a CR on standard error:\n${errors}")
endif()
if(NO_STDERR AND NOT errors STREQUAL "")
    message(FATAL_ERROR "standard error not empty:\n${errors}")
endif()
if(STDOUT_MATCHES AND NOT output MATCHES "${STDOUT_MATCHES}")
    message(FATAL_ERROR "standard output does not match ${STDOUT_MATCHES}:\n${output}")
endif()
if(STDERR_MATCHES AND NOT errors MATCHES "${STDERR_MATCHES}")
    message(FATAL_ERROR "standard error does not match ${STDERR_MATCHES}:\n${errors}")
endif()
if(MUST_NOT_EXIST AND EXISTS ${MUST_NOT_EXIST})
    message(FATAL_ERROR "${MUST_NOT_EXIST} was created")
endif()
if(EXPECTED)
    # Compared as bytes: the output is written to a file and hashed, so a CR
    # or an encoding change cannot hide.
    string(RANDOM LENGTH 8 tag)
    set(actual ${WORKDIR}/.actual-${tag})
    file(WRITE ${actual} "${output}")
    file(SHA256 ${actual} actual_hash)
    file(SHA256 ${EXPECTED} expected_hash)
    if(NOT actual_hash STREQUAL expected_hash)
        file(READ ${EXPECTED} wanted)
        file(REMOVE ${actual})
        message(FATAL_ERROR "output differs from ${EXPECTED}\n--- got:\n${output}\n--- wanted:\n${wanted}")
    endif()
    file(REMOVE ${actual})
endif()
