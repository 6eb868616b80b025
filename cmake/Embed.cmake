# Writes a file's bytes into a C++ source as an array, so the program carries
# its icon and help page.
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<symbol> [-DTEXT=ON] -P Embed.cmake
# Gives `const unsigned char NAME[]` and `const unsigned NAME_SIZE`, or with
# TEXT a zero-terminated `const char NAME[]`.
file(READ "${INPUT}" hex HEX)
if(TEXT)
  string(APPEND hex "00")
endif()
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
# Sixteen bytes a line; character literals for text, as bytes above 0x7F
# need no cast into a char array.
string(REPEAT "[0-9a-f][0-9a-f]" 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" hex "${hex}")
if(TEXT)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(CONCAT body "extern const char ${NAME}[];\nconst char ${NAME}[] = {\n${bytes}\n};\n")
else()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(CONCAT body "extern const unsigned char ${NAME}[];\nextern const unsigned ${NAME}Size;\n"
         "const unsigned char ${NAME}[] = {\n${bytes}\n};\nconst unsigned ${NAME}Size = ${size};\n")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT} by cmake/Embed.cmake.\n${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
