# Runs a scenario with --timeline OUT and checks that OUT is a picture of a
# sensible size (timeline_picture.cmake). Writes nothing to its standard
# output: expect_timelines_at_once.cmake runs two of it in one pipeline.
include(${CMAKE_CURRENT_LIST_DIR}/timeline_picture.cmake)
file(REMOVE ${OUT})
execute_process(COMMAND ${BENCH} run ${SCENARIO} --quiet --root ${ROOT} --timeline ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "kob-bench exited with ${status}:\n${out}${err}")
endif()
kob_expect_timeline_picture(${OUT})
