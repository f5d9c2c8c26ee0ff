# Runs PROGRAM (tests/link/plat_end_only.cpp) on a fresh device folder below
# ROOT, its data home, and fails unless it exits with status 0 having written
# the end's trace line to the error log.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT})
set(ENV{XDG_DATA_HOME} ${ROOT})
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "the program ended with ${status}, not 0\n${out}${err}")
endif()
set(log ${ROOT}/tembrel/Temp/ErrorLog.txt)
if(NOT EXISTS ${log})
  message(FATAL_ERROR "the end wrote no error log at ${log}")
endif()
file(READ ${log} text)
if(NOT text STREQUAL "end of program: 0000 success (line 0)\n")
  message(FATAL_ERROR "the error log holds \"${text}\", not the one trace line of a successful end")
endif()
file(REMOVE_RECURSE ${ROOT})
