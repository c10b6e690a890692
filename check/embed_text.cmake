# SPDX-License-Identifier: MIT
# Writes the text file INPUT as one C++ raw string literal into OUTPUT, so
# that the library carries its data tables and reads no file at run time.
# Usage: cmake -DINPUT=... -DOUTPUT=... -P embed_text.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")quorvel_text\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the literal's closing delimiter")
endif()
file(WRITE "${OUTPUT}.tmp" "R\"quorvel_text(${text})quorvel_text\"\n")
# Only a changed table rebuilds what includes it.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
