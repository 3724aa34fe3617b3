# Writes OUTPUT: a C++ source holding each file of FILES ('|'-separated paths) as a string
# literal of \x escapes, and the table kordin::resources::embedded_files() hands out. The table
# is constant-initialised, so it is usable at any time. Run with cmake -P.
string(REPLACE "|" ";" files "${FILES}")

set(entries "")
foreach(path IN LISTS files)
  get_filename_component(name ${path} NAME)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
  # 32 bytes to a line (CMake's regular expressions have no {n} repeat).
  string(REPEAT "\\\\x[0-9a-f][0-9a-f]" 32 line)
  string(REGEX REPLACE "(${line})" "\\1\"\n     \"" bytes "${bytes}")
  string(APPEND entries "    {\"${name}\",\n     std::string_view(\"${bytes}\", ${size})},\n")
endforeach()

set(content "// Generated from the resource scripts by embed_files.cmake. Do not edit.\n")
string(APPEND content "#include \"resources/embedded_scripts.h\"\n\n")
string(APPEND content "namespace kordin::resources {\n")
if(entries STREQUAL "")
  string(APPEND content "\nstd::span<const EmbeddedFile> embedded_files() { return {}; }\n")
else()
  string(APPEND content "namespace {\n\nconstexpr EmbeddedFile kFiles[] = {\n${entries}};\n\n"
    "}  // namespace\n\nstd::span<const EmbeddedFile> embedded_files() { return kFiles; }\n")
endif()
string(APPEND content "\n}  // namespace kordin::resources\n")

# Rewrite only on change, so an unchanged script costs no recompilation.
set(tmp "${OUTPUT}.tmp")
file(WRITE ${tmp} "${content}")
file(COPY_FILE ${tmp} ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${tmp})
