# Draws the PNG and the SVG timeline of one stem in one fresh folder at the
# same time, ROUNDS times: each run must draw its own picture, and the PNG's
# leave beside it only its own script, which draws that picture again from
# the folder. Runs that shared a script once drew each other's picture.
#
#   cmake -DBENCH=kob-bench -DSCENARIO=demo.scn -DROOT=folder -DDIR=folder -DROUNDS=n -P this
include(${CMAKE_CURRENT_LIST_DIR}/timeline_picture.cmake)
set(kinds png svg)
foreach(round RANGE 1 ${ROUNDS})
  set(dir ${DIR}/round-${round})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  # The commands of one execute_process run at the same time, as a pipeline;
  # expect_timeline.cmake writes nothing to its standard output.
  set(runs)
  foreach(kind ${kinds})
    list(APPEND runs COMMAND ${CMAKE_COMMAND} -DBENCH=${BENCH} -DSCENARIO=${SCENARIO} -DROOT=${ROOT}
                             -DOUT=${dir}/demo-timeline.${kind} -P ${CMAKE_CURRENT_LIST_DIR}/expect_timeline.cmake)
  endforeach()
  execute_process(${runs} RESULTS_VARIABLE statuses ERROR_VARIABLE err)
  if(NOT statuses STREQUAL "0;0")
    message(FATAL_ERROR "round ${round}: the runs drawing ${kinds} at once exited with ${statuses}:\n${err}")
  endif()

  # Nothing else is left in the folder: no temporary file, no shared script.
  file(GLOB left RELATIVE ${dir} ${dir}/*)
  list(SORT left)
  set(wanted demo-timeline.png demo-timeline.png.gp demo-timeline.svg)
  if(NOT left STREQUAL wanted)
    message(FATAL_ERROR "round ${round}: the folder holds `${left}`, expected `${wanted}`")
  endif()

  kob_expect_timeline_picture(${dir}/demo-timeline.svg)
  # The PNG's script draws the same picture again.
  foreach(kind png)
    set(picture ${dir}/demo-timeline.${kind})
    file(RENAME ${picture} ${dir}/first.${kind})
    execute_process(COMMAND gnuplot demo-timeline.${kind}.gp WORKING_DIRECTORY ${dir}
                    RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "round ${round}: gnuplot demo-timeline.${kind}.gp exited with ${status}: ${err}")
    endif()
    kob_expect_timeline_picture(${picture})
    file(SHA256 ${picture} again)
    file(SHA256 ${dir}/first.${kind} first)
    if(NOT again STREQUAL first)
      message(FATAL_ERROR "round ${round}: demo-timeline.${kind}.gp draws a picture other than the one kob-bench left")
    endif()
  endforeach()
endforeach()
