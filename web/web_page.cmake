# The web page: pixmason-web.js and pixmason-web.wasm from emscripten, beside
# the page itself (index.html, page.js, page.css), all in one folder of
# static files, ${PROJECT_BINARY_DIR}/site. emscripten's own HTML output is
# not used: the page is written here.
set(PM_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(PM_PAGE_FILES index.html page.js page.css)

set_target_properties(pixmason-web PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PM_SITE_DIR} SUFFIX ".js")
target_link_options(pixmason-web PRIVATE
  # The program's blocking loop waits for the browser through Asyncify.
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH
  -sENVIRONMENT=web
  # The page starts the program once its files are read from IndexedDB.
  -sINVOKE_RUN=0
  # The PNG codec's browser side hands its results over in malloc's memory.
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,callMain,UTF8ToString,stringToUTF8
  -lidbfs.js
  --closure=0)

set(PM_SITE_PAGE_FILES)
foreach(file ${PM_PAGE_FILES})
  add_custom_command(OUTPUT ${PM_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${PM_SITE_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file})
  list(APPEND PM_SITE_PAGE_FILES ${PM_SITE_DIR}/${file})
endforeach()
add_custom_target(pm_site_page ALL DEPENDS ${PM_SITE_PAGE_FILES})
