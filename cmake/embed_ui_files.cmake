# Writes OUT, a C++ fragment defining kUiFiles (tolvik::page_files::EmbeddedFile)
# over every file under DIST. Without DIST it writes a fragment without
# files, and the application serves its placeholder page. OUT is rewritten
# only when its text changes, so an unchanged build compiles nothing.
#   cmake -DDIST=ui/dist -DOUT=tolvik_ui_files.inc -P embed_ui_files.cmake
if(NOT DIST OR NOT OUT)
  message(FATAL_ERROR "embed_ui_files.cmake needs DIST and OUT")
endif()

set(text "// Generated from ${DIST}; do not edit.\n")
if(EXISTS "${DIST}/index.html")
  file(GLOB_RECURSE files RELATIVE "${DIST}" "${DIST}/*")
  list(SORT files)
  set(table "")
  set(n 0)
  foreach(rel IN LISTS files)
    file(READ "${DIST}/${rel}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Break the array into lines of 32 bytes.
    string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
    # An empty file still needs one element; its span stays empty.
    if(size EQUAL 0)
      set(bytes "0x00,")
    endif()
    string(APPEND text "static const unsigned char kUiFile${n}[] = {\n${bytes}\n};\n")
    string(APPEND table "    {\"${rel}\", std::span<const unsigned char>(kUiFile${n}, ${size})},\n")
    math(EXPR n "${n} + 1")
  endforeach()
  string(APPEND text "#define TOLVIK_UI_FILES 1\n"
         "static const tolvik::page_files::EmbeddedFile kUiFiles[] = {\n${table}};\n")
else()
  string(APPEND text "// The pages were not built: no files.\n")
endif()

file(WRITE "${OUT}.new" "${text}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
