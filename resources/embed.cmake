# Writes OUTPUT, a C++ source that holds every RESOURCE_DIR/*.jpg as a byte array in the table
# of ui/detail/embedded.h, named by the file name without its extension.
# Run as: cmake -DRESOURCE_DIR=<dir> -DOUTPUT=<file.cpp> -P embed.cmake

file(GLOB files LIST_DIRECTORIES false "${RESOURCE_DIR}/*.jpg")
list(SORT files)

set(arrays "")
set(entries "")
foreach(path IN LISTS files)
  get_filename_component(name "${path}" NAME_WLE)
  string(MAKE_C_IDENTIFIER "file_${name}" id)
  file(READ "${path}" hex HEX)
  # Sixteen bytes a line, each as 0xNN.
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
         "\\1\n" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char ${id}[] = {\n${bytes}};\n\n")
  string(APPEND entries "    {\"${name}\", ${id}, sizeof ${id}},\n")
endforeach()

set(content "// Generated from resources/ by resources/embed.cmake; do not edit.
#include \"ui/detail/embedded.h\"

namespace ui::detail {
namespace {

${arrays}}  // namespace

// The last entry only keeps the array from being empty.
const EmbeddedFile kEmbeddedFiles[] = {
${entries}    {\"\", nullptr, 0},
};
const std::size_t kEmbeddedFileCount = sizeof kEmbeddedFiles / sizeof kEmbeddedFiles[0] - 1;

}  // namespace ui::detail
")

# Rewritten only when changed, so that an unchanged picture set recompiles nothing.
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "${content}" @ONLY)
