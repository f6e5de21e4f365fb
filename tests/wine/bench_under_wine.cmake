# The panel bench under Wine (docs/wine.md): the Windows kob-bench.exe of
# each Windows build drives that build's module (the .gau under 32-bit Wine,
# the x64 DLL under wine64) on Wine's own DirectSound, mmio and profile
# functions. Included from tests/CMakeLists.txt after the Wine fixture.
set(KOB_SCENARIO_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/scenarios)
set(KOB_SCENARIO_ROOT_DIR ${CMAKE_CURRENT_BINARY_DIR}/scenarios/root)
set(KOB_DEMO_ROOT_DIR ${PROJECT_BINARY_DIR}/examples/demo)

find_package(PkgConfig REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)

# How a Wine recording is judged against the native render.
kob_test(level_profile_tests wine/level_profile.cpp wine/level_alignment.cpp wine/level_profile_test.cpp)
target_link_libraries(level_profile_tests PRIVATE PkgConfig::SNDFILE)

# The demo heard under Wine, compared with its native render. It starts an
# environment of its own so that nothing else plays into the sink it records.
target_sources(wine_tests PRIVATE wine/level_profile.cpp wine/level_alignment.cpp wine/bench_audio_test.cpp
  # The demo rendered offline by the Windows bench, equal to the native render.
  wine/offline_bench_test.cpp
  # Every sample format, level, pan and buffer state played by the buffer
  # player, likewise.
  wine/playback_corpus.cpp wine/buffer_playback_test.cpp)
target_link_libraries(wine_tests PRIVATE PkgConfig::SNDFILE)
target_compile_definitions(wine_tests PRIVATE
  KOB_NATIVE_BENCH="$<TARGET_FILE:kob-bench>"
  KOB_DEMO_SCENARIO="${PROJECT_SOURCE_DIR}/examples/demo/demo.scn"
  KOB_DEMO_ROOT="${KOB_DEMO_ROOT_DIR}"
)
add_dependencies(wine_tests kob-bench kob_demo_sounds kob_scenario_sounds)

# Every scenario test under Wine, for each build, on a prefix and sound server
# of their own (the shared one's sink is recorded by other tests). Scenarios
# with `fault` lines run offline: the bench's mixer stands in for the module's
# DirectSound and makes its calls fail.
set(KOB_WINE_BENCH_STATE_DIR "${CMAKE_CURRENT_BINARY_DIR}/wine-bench-environment")
add_test(NAME wine_bench_environment_start COMMAND bash ${KOB_WINE_ENV_SCRIPT} start ${KOB_WINE_BENCH_STATE_DIR})
add_test(NAME wine_bench_environment_stop COMMAND bash ${KOB_WINE_ENV_SCRIPT} stop ${KOB_WINE_BENCH_STATE_DIR})
set_tests_properties(wine_bench_environment_start PROPERTIES
  FIXTURES_SETUP wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS windows)
set_tests_properties(wine_bench_environment_stop PROPERTIES
  FIXTURES_CLEANUP wine_bench_environment TIMEOUT 60 LABELS windows)

# Each build: its width ("32" asks wine-env.sh for wine32 too), its preset
# (its folder's name in KOB_WINDOWS_BUILDS_DIR) and its module there.
set(wine_builds
  "i686|32|windows-i686|src/kob_vorlo3.gau"
  "x86_64|64|windows-x64|src/kob_vorlo3.dll")
file(GLOB wine_scenarios CONFIGURE_DEPENDS ${KOB_SCENARIO_SOURCE_DIR}/*.scn)
foreach(build ${wine_builds})
  string(REPLACE "|" ";" build "${build}")
  list(GET build 0 arch)
  list(GET build 1 bits)
  list(GET build 2 preset)
  set(folder ${KOB_WINDOWS_BUILDS_DIR}/${preset})
  list(GET build 3 module)
  set(module ${folder}/${module})
  set(run_bench_under_wine bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/run_under_wine.sh ${KOB_WINE_ENV_SCRIPT}
      ${KOB_WINE_BENCH_STATE_DIR} ${bits} ${preset} ${folder}/bench/kob-bench.exe ${module}
      run)
  set(bench_options --quiet --root ${KOB_SCENARIO_ROOT_DIR} --module ${module})
  foreach(scenario ${wine_scenarios})
    file(STRINGS ${scenario} faults REGEX "^[0-9.]+[ \t]+fault[ \t]")
    set(offline)
    if(faults)
      set(offline --offline)
    endif()
    get_filename_component(name ${scenario} NAME_WE)
    add_test(NAME wine.${arch}.scenario.${name} COMMAND ${run_bench_under_wine} ${scenario} ${bench_options} ${offline})
    set_tests_properties(wine.${arch}.scenario.${name} PROPERTIES
      FIXTURES_REQUIRED wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS windows)
  endforeach()

  # The scenarios whose INI lies in the root, run from there (their root is
  # their own folder): a `config` naming it plainly, and the gauge's
  # parameter with and without a folder, read as natively.
  foreach(name ${KOB_IN_ROOT_SCENARIOS})
    add_test(NAME wine.${arch}.scenario.${name}
             COMMAND ${run_bench_under_wine} ${KOB_SCENARIO_ROOT_DIR}/${name}.scn --quiet --module ${module})
    set_tests_properties(wine.${arch}.scenario.${name} PROPERTIES
      FIXTURES_REQUIRED wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS windows)
  endforeach()

  # The 32-bit build computes on the x87 unit: the same results whatever
  # precision the host process set before loading the module.
  if(bits EQUAL 32)
    foreach(precision 24 53 64)
      add_test(NAME wine.${arch}.x87_precision.${precision}
               COMMAND ${run_bench_under_wine} ${KOB_SCENARIO_SOURCE_DIR}/x87_precision.scn ${bench_options}
                       --x87-precision ${precision})
      set_tests_properties(wine.${arch}.x87_precision.${precision} PROPERTIES
        FIXTURES_REQUIRED wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS windows)
    endforeach()
  endif()

  # A scenario with faults, played in real time, is refused with the reason
  # and the way out, at its line.
  add_test(NAME wine.${arch}.bench.fault_refused
           COMMAND ${run_bench_under_wine} ${KOB_SCENARIO_SOURCE_DIR}/lost_buffers.scn ${bench_options})
  set_tests_properties(wine.${arch}.bench.fault_refused PROPERTIES
    FIXTURES_REQUIRED wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS windows
    PASS_REGULAR_EXPRESSION "lost_buffers\\.scn:4: faults need the bench's own mixer.*add --offline")

  # The report, written by the Windows bench too (offline), ...
  add_test(NAME wine.${arch}.bench.report
           COMMAND ${run_bench_under_wine} ${PROJECT_SOURCE_DIR}/examples/demo/demo.scn --quiet
                   --root ${KOB_DEMO_ROOT_DIR} --module ${module}
                   --report ${CMAKE_CURRENT_BINARY_DIR}/wine-${arch}-demo-report.html)
  set_tests_properties(wine.${arch}.bench.report PROPERTIES
    FIXTURES_REQUIRED wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 120 LABELS windows
    PASS_REGULAR_EXPRESSION "325 updates; 38 expectations, all held")
  # ... and the page it wrote holds in the browser as the native one does.
  add_test(NAME wine.${arch}.bench.report_in_browser
           COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/report/report_in_browser.py
                   ${CMAKE_CURRENT_BINARY_DIR}/wine-${arch}-demo-report.html
                   ${CMAKE_CURRENT_BINARY_DIR}/wine-${arch}-demo-report.png)
  set_tests_properties(wine.${arch}.bench.report_in_browser PROPERTIES
    DEPENDS wine.${arch}.bench.report SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS windows)

  # Offline, a library that plays through no DirectSoundCreate of its own
  # (here the simulator's stand-in) is refused with the reason.
  add_test(NAME wine.${arch}.bench.offline_needs_directsound
           COMMAND ${run_bench_under_wine} ${KOB_SCENARIO_SOURCE_DIR}/lost_buffers.scn --quiet
                   --root ${KOB_SCENARIO_ROOT_DIR} --module ${folder}/bench/GLOBAL.DLL --offline)
  set_tests_properties(wine.${arch}.bench.offline_needs_directsound PROPERTIES
    FIXTURES_REQUIRED wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS windows
    PASS_REGULAR_EXPRESSION "GLOBAL\\.DLL: cannot be loaded: it does not import DirectSoundCreate from DSOUND\\.DLL")

  # What only a Windows process hosting the module shows (tests/windows_host):
  # the calling convention of every entry point and service, two instances
  # of the sound gauge, and (for the product, the .gau: they take half a
  # minute) 200 reloads.
  set(checks entry-points two-instances)
  if(bits EQUAL 32)
    list(APPEND checks reloads)
  endif()
  foreach(check ${checks})
    string(REPLACE "-" "_" name ${check})
    add_test(NAME wine.${arch}.module.${name}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/wine/run_under_wine.sh ${KOB_WINE_ENV_SCRIPT}
                     ${KOB_WINE_BENCH_STATE_DIR} ${bits} ${preset}
                     ${folder}/tests/windows_host/module-host-checks.exe ${module} ${check} ${module})
    set_tests_properties(wine.${arch}.module.${name} PROPERTIES
      FIXTURES_REQUIRED wine_bench_environment SKIP_RETURN_CODE 77 TIMEOUT 300 LABELS windows)
  endforeach()
endforeach()
