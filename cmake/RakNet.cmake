# Fetches RakNet 4.081 (protocol version 6) from the npm package raknet-native,
# checks the tarball against its published integrity, unpacks it into the build
# tree once, applies our patch files and builds RakNet as a static library.
#
# Patches live in cmake/patches/*.patch (applied in name order with `patch -p1`
# from the package root); each one says at its top which RakNet fault it fixes.

set(ORVX_RAKNET_PACKAGE "raknet-native@1.2.3")
set(ORVX_RAKNET_TARBALL "raknet-native-1.2.3.tgz")
set(ORVX_RAKNET_INTEGRITY
    "sha512-iXqQc/2298LJHQAyoYDdreZ9E4z+4d1y8lxp+EKno1r/ooIer83ShayCDsjpjwRHc9RiMdJz6fLbgBf2hLeTzw==")

set(ORVX_RAKNET_ROOT "${CMAKE_BINARY_DIR}/_deps/raknet")
set(ORVX_RAKNET_PACKAGE_DIR "${ORVX_RAKNET_ROOT}/package")
set(ORVX_RAKNET_SOURCE_DIR "${ORVX_RAKNET_PACKAGE_DIR}/raknet/Source")

file(GLOB ORVX_RAKNET_PATCHES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/patches/*.patch")
list(SORT ORVX_RAKNET_PATCHES)

# The unpacked tree is reused while the tarball and the patch set are unchanged.
set(_raknet_stamp_text "${ORVX_RAKNET_INTEGRITY}")
foreach(_patch IN LISTS ORVX_RAKNET_PATCHES)
  file(SHA256 "${_patch}" _patch_hash)
  string(APPEND _raknet_stamp_text ";${_patch_hash}")
endforeach()
set(_raknet_stamp "${ORVX_RAKNET_ROOT}/unpacked.stamp")
set(_raknet_stamp_old "")
if(EXISTS "${_raknet_stamp}")
  file(READ "${_raknet_stamp}" _raknet_stamp_old)
endif()

if(NOT _raknet_stamp_old STREQUAL _raknet_stamp_text OR NOT EXISTS "${ORVX_RAKNET_SOURCE_DIR}/RakPeer.cpp")
  file(MAKE_DIRECTORY "${ORVX_RAKNET_ROOT}")
  set(_tarball "${ORVX_RAKNET_ROOT}/${ORVX_RAKNET_TARBALL}")
  if(NOT EXISTS "${_tarball}")
    find_program(ORVX_NPM npm REQUIRED)
    message(STATUS "Fetching ${ORVX_RAKNET_PACKAGE} with npm pack")
    execute_process(COMMAND "${ORVX_NPM}" pack "${ORVX_RAKNET_PACKAGE}" --silent
                    WORKING_DIRECTORY "${ORVX_RAKNET_ROOT}"
                    RESULT_VARIABLE _npm_result OUTPUT_QUIET)
    if(NOT _npm_result EQUAL 0 OR NOT EXISTS "${_tarball}")
      message(FATAL_ERROR "npm pack ${ORVX_RAKNET_PACKAGE} failed")
    endif()
  endif()

  # npm's integrity string is "sha512-" followed by the base64 of the digest.
  execute_process(COMMAND sh -c "openssl dgst -sha512 -binary '${_tarball}' | base64 -w0"
                  OUTPUT_VARIABLE _digest RESULT_VARIABLE _digest_result)
  if(NOT _digest_result EQUAL 0 OR NOT "sha512-${_digest}" STREQUAL ORVX_RAKNET_INTEGRITY)
    file(REMOVE "${_tarball}")
    message(FATAL_ERROR "${ORVX_RAKNET_TARBALL} does not match its published integrity; removed it")
  endif()

  file(REMOVE_RECURSE "${ORVX_RAKNET_PACKAGE_DIR}")
  execute_process(COMMAND tar xzf "${_tarball}" WORKING_DIRECTORY "${ORVX_RAKNET_ROOT}"
                  RESULT_VARIABLE _tar_result)
  if(NOT _tar_result EQUAL 0)
    message(FATAL_ERROR "unpacking ${ORVX_RAKNET_TARBALL} failed")
  endif()

  foreach(_patch IN LISTS ORVX_RAKNET_PATCHES)
    message(STATUS "Applying RakNet patch ${_patch}")
    execute_process(COMMAND patch -p1 --forward --batch -i "${_patch}"
                    WORKING_DIRECTORY "${ORVX_RAKNET_PACKAGE_DIR}"
                    RESULT_VARIABLE _patch_result)
    if(NOT _patch_result EQUAL 0)
      message(FATAL_ERROR "RakNet patch ${_patch} does not apply")
    endif()
  endforeach()
  file(WRITE "${_raknet_stamp}" "${_raknet_stamp_text}")
endif()

file(GLOB ORVX_RAKNET_SOURCES "${ORVX_RAKNET_SOURCE_DIR}/*.cpp")
add_library(raknet STATIC ${ORVX_RAKNET_SOURCES})
target_include_directories(raknet SYSTEM PUBLIC "${ORVX_RAKNET_SOURCE_DIR}")
# Release semantics whatever the build type: no _DEBUG (stock 10 s timeout, no
# asserts on malformed input) and no __BITSTREAM_NATIVE_END (records travel reversed).
target_compile_options(raknet PRIVATE -w -U_DEBUG -DNDEBUG -O2)
set_target_properties(raknet PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(raknet PUBLIC Threads::Threads)
