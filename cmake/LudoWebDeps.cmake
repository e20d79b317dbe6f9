# Dependencies of the browser edition (emscripten). The SDL2 family comes from the cache
# folder scripts/web-deps builds (LUDO_WEB_DEPS); the header-only libraries are Debian's,
# reached through a folder of links so that the rest of /usr/include (the desktop's C
# library) stays out of the browser build. The same target names as cmake/LudoDeps.cmake,
# so the component folders need no second list; what the browser does not have (curl,
# OpenSSL, Boost.Beast) is left out by the folders that would use it.
if(NOT LUDO_WEB_DEPS)
  message(FATAL_ERROR "LUDO_WEB_DEPS must name the folder scripts/web-deps built (its prefix/)")
endif()
set(web_prefix ${LUDO_WEB_DEPS}/prefix)
set(web_headers ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${web_headers})
foreach(entry nlohmann spdlog fmt msgpack msgpack.hpp toml++ boost)
  if(NOT EXISTS ${web_headers}/${entry})
    file(CREATE_LINK /usr/include/${entry} ${web_headers}/${entry} SYMBOLIC)
  endif()
endforeach()

function(ludo_web_target name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${W_INCLUDES})
  endif()
  if(W_LIBS)
    target_link_libraries(${name} INTERFACE ${W_LIBS})
  endif()
  if(W_DEFINES)
    target_compile_definitions(${name} INTERFACE ${W_DEFINES})
  endif()
endfunction()

ludo_web_target(PkgConfig::SDL2 INCLUDES ${web_prefix}/include ${web_prefix}/include/SDL2
                LIBS ${web_prefix}/lib/libSDL2.a)
ludo_web_target(PkgConfig::SDL2_TTF LIBS ${web_prefix}/lib/libSDL2_ttf.a ${web_prefix}/lib/libfreetype.a PkgConfig::SDL2)
ludo_web_target(PkgConfig::SDL2_IMAGE LIBS ${web_prefix}/lib/libSDL2_image.a PkgConfig::SDL2)
ludo_web_target(PkgConfig::SDL2_MIXER LIBS ${web_prefix}/lib/libSDL2_mixer.a PkgConfig::SDL2)
ludo_web_target(fmt::fmt INCLUDES ${web_headers} DEFINES FMT_HEADER_ONLY)
ludo_web_target(spdlog::spdlog INCLUDES ${web_headers} LIBS fmt::fmt DEFINES SPDLOG_FMT_EXTERNAL)
ludo_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
ludo_web_target(msgpackc-cxx INCLUDES ${web_headers})
ludo_web_target(PkgConfig::TOMLPP INCLUDES ${web_headers})
# Boost 1.74 still names std::result_of, which libc++ keeps only on request in C++20.
ludo_web_target(Boost::headers INCLUDES ${web_headers} DEFINES _LIBCPP_ENABLE_CXX20_REMOVED_TYPE_TRAITS)
ludo_web_target(Threads::Threads)
# The one OpenSSL call the client makes outside TLS (SHA-256 of picture addresses).
add_library(ludo_web_sha256 STATIC ${PROJECT_SOURCE_DIR}/web/compat/Sha256.cpp)
target_include_directories(ludo_web_sha256 PUBLIC ${PROJECT_SOURCE_DIR}/web/compat)
ludo_web_target(OpenSSL::Crypto LIBS ludo_web_sha256)

# The toolchain's gaps, filled for every browser translation unit: <coroutine> and the
# range algorithms (web/compat). C++ exceptions stay on, as on the desktop.
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/compat)
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/ranges_algorithms.h>"
                    -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
