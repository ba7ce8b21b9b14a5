# Fails when the transport in net/ reaches the game folders: every file in
# net/ and every header of this tree it includes, directly or through other
# headers, must stay out of players/, world/, streaming/ and handlers/.
#
#   cmake -DSOURCE_DIR=<tree> -P cmake/check_net_includes.cmake

cmake_minimum_required(VERSION 3.20)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(FORBIDDEN "^(players|world|streaming|handlers)/")

file(GLOB pending RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/net/*.h" "${SOURCE_DIR}/net/*.cpp")
set(seen ${pending})
set(failures "")

while(pending)
  list(POP_FRONT pending file)
  file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
    if(included MATCHES "${FORBIDDEN}")
      list(APPEND failures "${file} includes ${included}")
    endif()
    # Only headers of this tree are followed; RakNet's and the system's are not.
    if(EXISTS "${SOURCE_DIR}/${included}" AND NOT included MATCHES "${FORBIDDEN}" AND NOT included IN_LIST seen)
      list(APPEND seen "${included}")
      list(APPEND pending "${included}")
    endif()
  endforeach()
endwhile()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "net/ must not include the game folders:\n  ${text}")
endif()
list(LENGTH seen count)
message(STATUS "net/ is free of the game folders (${count} files checked)")
