# The browser build's libraries: SDL2, SDL2_ttf, SDL2_mixer, freetype and SQLite built for
# WebAssembly from Debian's sources by scripts/web into VESTARA_WEB_DEPS (a prefix with include/
# and lib/), and the header-only libraries copied beside them. Each is given the target name the
# desktop build finds through pkg-config, so the layers link the same way on both.
set(VESTARA_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly builds of the dependencies")
if(NOT VESTARA_WEB_DEPS OR NOT EXISTS "${VESTARA_WEB_DEPS}/include/sqlite3.h")
  message(FATAL_ERROR "VESTARA_WEB_DEPS must name the prefix scripts/web builds (build/web-deps/prefix)")
endif()
set(VESTARA_CONTENT_TOOL "" CACHE FILEPATH "The native content tool (vestara-content) that builds the pack")
if(NOT VESTARA_CONTENT_TOOL)
  message(FATAL_ERROR "VESTARA_CONTENT_TOOL must name a native vestara-content (scripts/web builds one)")
endif()

# The code catches exceptions, so every object and the link keep them on.
# emcc predefines the old `unix` macro, which the code uses as a name.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Uunix)
add_link_options(-fexceptions)

function(vestara_web_import name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes "${VESTARA_WEB_DEPS}/include")
  foreach(dir IN LISTS ARG_INCLUDES)
    list(APPEND includes "${VESTARA_WEB_DEPS}/include/${dir}")
  endforeach()
  set(libs)
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND libs "${VESTARA_WEB_DEPS}/lib/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${libs}" INTERFACE_COMPILE_OPTIONS "${ARG_OPTIONS}")
endfunction()

vestara_web_import(PkgConfig::SQLITE3 LIBS sqlite3)
vestara_web_import(PkgConfig::STB LIBS stb INCLUDES stb)
vestara_web_import(nlohmann_json::nlohmann_json)
# The SDL libraries come in link order: the add-ons before SDL itself and freetype after SDL_ttf.
vestara_web_import(PkgConfig::SDL2 LIBS SDL2_ttf SDL2_mixer freetype SDL2 INCLUDES SDL2)
# No libcurl in a browser: HTTP goes through the browser's fetch (src/web/HttpFetch.cpp).
vestara_web_import(PkgConfig::CURL)
# GL ES 2 is WebGL, linked by the front end's options.
vestara_web_import(OpenGL::GL)
vestara_web_import(OpenGL::EGL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
