# The Windows build, included from the top-level CMakeLists.txt when the
# toolchain is mingw-w64's: the core, kelvaran-report.exe, the tests that run
# under Wine, and the zip. The window needs Qt for Windows and is not built.

# GoogleTest from Debian's sources, built by the cross compiler: the host's
# libgtest is a Linux library.
set(KELVARAN_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest package)")
if(NOT EXISTS ${KELVARAN_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "No GoogleTest sources in ${KELVARAN_GTEST_SOURCE}: apt-get install googletest")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KELVARAN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

# CLI11 and nlohmann-json are header-only and the same for any target, but
# their folder is the host's /usr/include, whose C headers must not reach
# the cross compiler: they are seen through a folder of their own.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir CLI nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: apt-get install libcli11-dev nlohmann-json3-dev")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${host_headers}/${dir} SYMBOLIC)
endforeach()
set(KELVARAN_CLI11_INCLUDE ${host_headers} CACHE PATH "CLI11's headers, for the cross build" FORCE)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})

# Real exports for the tests, passed as a path the Wine prefix maps (Z:).
set(KELVARAN_SHARED_SAMPLES "${CMAKE_SOURCE_DIR}/../shared/samples/rew")

add_subdirectory(src)
add_subdirectory(tests/core)
add_subdirectory(tests/report)

# kelvaran-report-VERSION-win64.zip: the stripped program and its README.
set(zip_name kelvaran-report-${PROJECT_VERSION}-win64)
set(zip_stage ${CMAKE_BINARY_DIR}/${zip_name})
set(zip_file ${CMAKE_BINARY_DIR}/${zip_name}.zip)
add_custom_command(
  OUTPUT ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_stage} ${zip_file}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_stage}
  COMMAND ${CMAKE_STRIP} -o ${zip_stage}/kelvaran-report.exe $<TARGET_FILE:kelvaran-report>
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/README.txt ${zip_stage}/README.txt
  COMMAND ${CMAKE_COMMAND} -E tar cf ${zip_file} --format=zip --mtime=2000-01-01 ${zip_name}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS kelvaran-report ${CMAKE_CURRENT_LIST_DIR}/README.txt
  COMMENT "Packing ${zip_name}.zip"
  VERBATIM)
add_custom_target(kelvaran-windows-zip ALL DEPENDS ${zip_file})
