# The web build, included from the top-level CMakeLists.txt under emcmake:
# the Qt-free libraries, the SVG plot path and the module the page calls.

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "KELVARAN_WEB builds with emscripten: packaging/web/build.sh")
endif()

# Errors travel as exceptions, as in every other build; emscripten ignores
# them unless told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# emscripten's libc++ converts no doubles in <charconv>: the web build's own
# overloads stand in (src/web/CharconvCompat.h).
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/src/web/CharconvCompat.h")

# nlohmann-json is header-only, but its folder is the host's /usr/include,
# whose C headers must not reach emscripten: it is seen through a folder of
# its own.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
if(NOT EXISTS /usr/include/nlohmann)
  message(FATAL_ERROR "/usr/include/nlohmann is missing: apt-get install nlohmann-json3-dev")
endif()
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
set(nlohmann_json_FOUND TRUE)
set(nlohmann_json_DIR ${host_headers} CACHE PATH "" FORCE)

# No Qt: the plots go through the SVG canvas alone.
set(KELVARAN_CORE_ONLY ON)
add_subdirectory(src)

# The figures are the native ones to the last bit only in the software x87
# type: wasm's own long double is a quad.
if(NOT KELVARAN_SOFT_EXTENDED)
  message(FATAL_ERROR "The web build computes in the software extended type: -DKELVARAN_SOFT_EXTENDED=ON")
endif()
