# One smoke run of a benchmark: cmake -DBENCH=program -DEXPECT=regex;regex [-DARGS=a;b]
# -P smoke_run.cmake. The program runs at its tiny size (KORDIN_BENCH_SMOKE=1) in a fresh
# folder of its own under the temporary folder, which is its temporary folder too (<work> in
# ARGS stands for it; short, as the engine's file names are); it must exit with 0 and print
# what every regex of EXPECT matches (its figures). What it printed is shown either way.
set(tmp /tmp)
if(DEFINED ENV{TMPDIR})
  set(tmp $ENV{TMPDIR})
endif()
string(RANDOM LENGTH 8 ALPHABET abcdefghijklmnopqrstuvwxyz0123456789 suffix)
set(WORK ${tmp}/kdbench-${suffix})
file(MAKE_DIRECTORY ${WORK})
set(ENV{KORDIN_BENCH_SMOKE} 1)
set(ENV{TMPDIR} ${WORK})
string(REPLACE "<work>" "${WORK}" arguments "${ARGS}")
execute_process(COMMAND ${BENCH} ${arguments} WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("${output}${errors}")
file(REMOVE_RECURSE ${WORK})
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "${BENCH} ended with ${result}")
endif()
foreach(wanted IN LISTS EXPECT)
  if(NOT output MATCHES "${wanted}")
    message(FATAL_ERROR "${BENCH} did not print its figures (wanted: ${wanted})")
  endif()
endforeach()
