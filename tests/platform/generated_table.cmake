# A committed table is, byte for byte, what its generator writes: run it in
# the table's folder and compare.
execute_process(COMMAND ${PYTHON} ${GENERATOR} WORKING_DIRECTORY ${FOLDER}
    RESULT_VARIABLE rc OUTPUT_VARIABLE generated ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed (${rc}):\n${err}")
endif()
file(READ ${FOLDER}/${TABLE} committed)
if(NOT generated STREQUAL committed)
    message(FATAL_ERROR "${FOLDER}/${TABLE} is not what ${GENERATOR} writes: run it again, or mend the generator")
endif()
