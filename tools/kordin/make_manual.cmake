# Writes kordin.1 with help2man: TOOL (the built kordin), HELP2MAN, INCLUDE (the include file
# to write: every command's --help as the COMMANDS section) and OUTPUT.
execute_process(COMMAND ${TOOL} --help OUTPUT_VARIABLE help RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "${TOOL} --help failed (${code})")
endif()

# The command names: the lines of the command list ("  info   FILE ..."), up to its blank line.
string(REGEX MATCH "commands:\n([^\n]+(\n[^\n]+)*)" listed "${help}")
string(REPLACE "\n" ";" lines "${CMAKE_MATCH_1}")
set(section "[COMMANDS]\n")
foreach(line ${lines})
  if(NOT line MATCHES "^  ([a-z][a-z-]*) ")
    continue()
  endif()
  set(name ${CMAKE_MATCH_1})
  execute_process(COMMAND ${TOOL} ${name} --help OUTPUT_VARIABLE text RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${TOOL} ${name} --help failed (${code})")
  endif()
  # roff: backslashes doubled, minus signs as such (not hyphens), a line starting with a point
  # or an apostrophe kept as text.
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" text "${text}")
  string(APPEND section ".SS ${name}\n.nf\n${text}.fi\n")
endforeach()
file(WRITE ${INCLUDE} "${section}")

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --name "reads and changes xBase tables, indexes and memos"
          --include=${INCLUDE} --output=${OUTPUT} ${TOOL}
  RESULT_VARIABLE code ERROR_VARIABLE error)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "help2man failed (${code}): ${error}")
endif()
