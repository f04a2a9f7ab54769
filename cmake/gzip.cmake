# SPDX-License-Identifier: MIT
# cmake -DGZIP=... -DINPUT=... -DOUTPUT=... -P gzip.cmake: OUTPUT is INPUT compressed as Debian wants
# its manual pages and changelogs, gzip -9 without the file's name and time, so that the same text
# always gives the same bytes.

# OUTPUT's folder: Ninja makes an output's folder before the step runs, the Makefile generators do not.
# The temporary file is made here too, so that a folder it cannot be made in is named as such, not
# taken for a missing INPUT.
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(TOUCH "${OUTPUT}.tmp")
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE result
                ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}.tmp")
    if(result MATCHES "^[0-9]+$")
        # gzip ran and failed: its message names the file it could not read.
        string(STRIP "${error}" error)
        message(FATAL_ERROR "compressing ${INPUT} into ${OUTPUT}: ${error}")
    endif()
    message(FATAL_ERROR "cannot run ${GZIP}: ${result}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
