# SPDX-License-Identifier: MIT
# cmake -DGZIP=... -DINPUT=... -DOUTPUT=... -P gzip.cmake: OUTPUT is INPUT compressed as Debian wants
# its manual pages and changelogs, gzip -9 without the file's name and time, so that the same text
# always gives the same bytes.
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}.tmp" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}.tmp")
    message(FATAL_ERROR "gzip ${INPUT}: ${result}")
endif()
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
