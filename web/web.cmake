# The program as a web page: build-web/site/ holds the whole site, the page's
# files beside tablagen.js and tablagen.wasm, built with Debian's emscripten
# (make web). The core is the native one; the console is the page's
# (src/platform/web), the entry points are the page's dialogue and form
# (src/program/web_main.cpp).
# The text files' line scans use SSE2, which WebAssembly's SIMD gives every
# browser of the last years (Chromium 91, Firefox 89, Safari 16.4).
target_compile_options(tablagen_core PRIVATE -msimd128 -msse2)
# Copies as WebAssembly's own memory.copy (bulk memory, in every browser that
# has SIMD): the C library's memcpy is a loop of loads and stores without it.
target_compile_options(tablagen_core PRIVATE -mbulk-memory)
# Optimised across files at the link: about a tenth off a page run
# (docs/speed.md).
target_compile_options(tablagen_core PRIVATE -flto)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/platform/web/*.cpp)
add_executable(tablagen src/program/web_main.cpp ${WEB_SOURCES})
target_link_libraries(tablagen PRIVATE tablagen_core)
target_compile_options(tablagen PRIVATE -flto -mbulk-memory)
set_target_properties(tablagen PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
set_property(TARGET tablagen APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asyncify_never_waits.txt)
target_link_options(tablagen PRIVATE
  -flto -mbulk-memory
  # Key reads block: the stack is put aside while the page waits for a key
  # (or yields to the browser): PageWait is the one import that may suspend,
  # and the functions that may be on the stack then are instrumented.
  # Asyncify finds them itself, taking every call through a pointer for one
  # that may wait; asyncify_never_waits.txt names the functions that call
  # through a pointer and still never reach PageWait (the stop, whose end
  # leaves the stack by an exception; the C library's printf, streams,
  # allocation and signals), so that their callers are not instrumented.
  -sASYNCIFY -sASYNCIFY_IMPORTS=PageWait
  -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_LIST_DIR}/asyncify_never_waits.txt
  # The files live in the page's memory (JavaScript's, not the module's);
  # the module's own memory grows as the key check's table does.
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB
  # One module per run: createTablagen(options) makes a fresh one.
  -sMODULARIZE=1 -sEXPORT_NAME=createTablagen -sENVIRONMENT=web
  # The page calls the key decoder directly, so that it knows at once whether
  # the program takes a key, also while a key read waits.
  -sEXPORTED_FUNCTIONS=_main,_RunForm,_WebKeyEvent,_WebKeyText
  -sEXPORTED_RUNTIME_METHODS=ccall,stringToUTF8)

# The page itself, copied beside the module.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS web/*.html web/*.css web/*.js web/*.svg)
foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${CMAKE_BINARY_DIR}/site/${name} COPYONLY)
endforeach()
