# Fails when the library exports a C++ symbol (a mangled name, of any kind: code, data, weak,
# unique or read-only): only the C exports may show.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL " [A-Za-z] _Z[^\n]*" mangled "${symbols}")
if(mangled)
  message(FATAL_ERROR "C++ symbols are exported: ${mangled}")
endif()
foreach(required KDINIT KDKILL KDDEALLOCATE KDUSEDBF KDERRORTEST GetCurrentTask OpenFile
                 CodePageToUtf8 Utf8ToCodePage GetLastPrintDestination
                 # documented in kordin_bulk.h, beside kordin.h
                 kordin_bulk_read kordin_bulk_free)
  if(NOT symbols MATCHES " T ${required}\n")
    message(FATAL_ERROR "${required} is not exported")
  endif()
endforeach()
message(STATUS "exports check passed")
