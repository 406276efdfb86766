# Runs the layering check on a planted tree and passes only when the check
# fails with the expected exit code and names the expected problem, so that a
# checker which lets everything through (or fails for another reason) is
# caught.
#   cmake -DCHECKER=<qx_layer_check> -DTREE=<tree> -DCODE=<exit code> -DEXPECT=<text> -P ExpectFailure.cmake
execute_process(COMMAND "${CHECKER}" "${TREE}" RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT code EQUAL CODE)
  message(FATAL_ERROR "the check of ${TREE} ended with ${code}, not ${CODE}")
endif()
string(FIND "${out}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the check of ${TREE} did not report: ${EXPECT}")
endif()
